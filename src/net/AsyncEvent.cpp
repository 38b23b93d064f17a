// Async event sources: registration and the once-per-update pass that delivers completions.
#include "net/AsyncEvent.h"

#include "core/Error.h"

// Keeps the registered sources in order and polls them one after another on each update pass. The
// pass and the removal function share bb_asyncevent__current: it names the source being polled,
// and clearing it during a removal tells the pass that the list has moved up by one.
c_Stack3& bb_asyncevent__sources = *new c_Stack3();
c_IAsyncEventSource* bb_asyncevent__current = nullptr;

void c_Stack3::p_Push(c_IAsyncEventSource* value) {
    // The capacity goes 0, 10, 30, 70; slots past length_ stay null.
    if (length_ == Length(data_)) data_.resize(static_cast<size_t>(length_ * 2 + 10), nullptr);
    data_[static_cast<size_t>(length_++)] = value;
}

bool c_Stack3::p_Contains(c_IAsyncEventSource* value) const {
    for (int i = 0; i < length_; ++i)
        if (data_[static_cast<size_t>(i)] == value) return true;
    return false;
}

bool c_Stack3::p_RemoveFirst(c_IAsyncEventSource* value) {
    for (int i = 0; i < length_; ++i) {
        if (data_[static_cast<size_t>(i)] != value) continue;
        // Closing the gap keeps the remaining sources in their polling order.
        for (int j = i + 1; j < length_; ++j)
            data_[static_cast<size_t>(j - 1)] = data_[static_cast<size_t>(j)];
        data_[static_cast<size_t>(--length_)] = nullptr;
        return true;
    }
    return false;
}

void bb_asyncevent_AddAsyncEventSource(c_IAsyncEventSource* source) {
    if (bb_asyncevent__sources.p_Contains(source)) bbError("Async event source is already active");
    bb_asyncevent__sources.p_Push(source);
}

void bb_asyncevent_RemoveAsyncEventSource(c_IAsyncEventSource* source) {
    if (source == bb_asyncevent__current) bb_asyncevent__current = nullptr;
    bb_asyncevent__sources.p_RemoveFirst(source);
}

void bb_asyncevent_UpdateAsyncEvents() {
    if (bb_asyncevent__current) return;
    int i = 0;
    // The length is read again on every round, so a source added during the pass is still polled
    // in it.
    while (i < bb_asyncevent__sources.p_Length()) {
        bb_asyncevent__current = bb_asyncevent__sources.p_Get(i);
        bb_asyncevent__current->p_UpdateAsyncEvents();
        // A source that removed itself cleared the current one; the next source now sits at index i.
        if (bb_asyncevent__current) ++i;
    }
    bb_asyncevent__current = nullptr;
}
