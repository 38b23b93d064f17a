// Async event sources: the list of sources the game polls once per update, on the main thread.
#pragma once

#include <cstddef>

#include "core/Array.h"

// Something with finished background work to hand over on the main thread.
class c_IAsyncEventSource {
  public:
    virtual ~c_IAsyncEventSource() = default;
    virtual void p_UpdateAsyncEvents() = 0;
};

// Growable list of event sources (grows to twice its length plus 10 when full).
class c_Stack3 {
  public:
    void p_Push(c_IAsyncEventSource* value);
    bool p_Contains(c_IAsyncEventSource* value) const;
    // Removes the first occurrence; answers whether there was one.
    bool p_RemoveFirst(c_IAsyncEventSource* value);
    c_IAsyncEventSource* p_Get(int index) const { return data_[static_cast<size_t>(index)]; }
    int p_Length() const { return length_; }

  private:
    Array<c_IAsyncEventSource*> data_;
    int length_ = 0;
};

// Never destroyed: registered sockets live for the whole run, and their worker threads may outlast main.
extern c_Stack3& bb_asyncevent__sources;
// The source being updated during a pass, null otherwise.
extern c_IAsyncEventSource* bb_asyncevent__current;

// Registers a source; fatal "Async event source is already active" when it already is.
void bb_asyncevent_AddAsyncEventSource(c_IAsyncEventSource* source);
// Unregisters a source, also the one being updated (the pass then goes on with the next one).
void bb_asyncevent_RemoveAsyncEventSource(c_IAsyncEventSource* source);
// Lets every source complete its finished work; a nested call (from a callback) does nothing.
void bb_asyncevent_UpdateAsyncEvents();
