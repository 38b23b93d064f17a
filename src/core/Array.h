// Array: fixed-length arrays created with their element type and length, elements zero or empty.
#pragma once

#include <vector>

// The program's arrays never change length after creation; std::vector gives the zeroed storage and
// bounds-free indexing the callers rely on, and a value copy where the program copies whole arrays.
template <class T>
using Array = std::vector<T>;

template <class T>
inline int Length(const Array<T>& a) {
    return static_cast<int>(a.size());
}
