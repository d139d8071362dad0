// Late-bound automation calls through IDispatch: each member is looked up by
// name (GetIDsOfNames) and called with Invoke. A call that the server rejects
// because it is busy is tried again for a while, whether or not the message
// filter of the calling thread has already retried it.
#pragma once

#include "components/office/com/com_ptr_win.h"

#include <initializer_list>
#include <vector>

namespace hexia::office {

// The server rejected the call because it is busy (a dialog, a long
// operation); it may accept it later.
bool IsBusyRejection(HRESULT result);
// The server's process is gone or no longer answers this client.
bool IsServerGone(HRESULT result);

// Calls member `name` with `flags` (DISPATCH_METHOD, DISPATCH_PROPERTYGET...).
// `arguments` are in the member's own order, first argument first. The result
// goes to `result` when it is given. Gives the call's HRESULT;
// DISP_E_UNKNOWNNAME when the object has no such member.
HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<Variant> arguments,
               Variant* result);

HRESULT GetProperty(IDispatch* object, const wchar_t* name, Variant& result);
HRESULT PutProperty(IDispatch* object, const wchar_t* name, Variant value);
HRESULT CallMethod(IDispatch* object, const wchar_t* name, std::vector<Variant> arguments = {},
                   Variant* result = nullptr);

// A message filter for the thread that makes the calls: COM retries a call
// that the server rejects as busy, up to a bound, instead of failing it.
// Registered for the calling thread's life by RegisterBusyRetryFilter().
void RegisterBusyRetryFilter();
void RevokeBusyRetryFilter();

} // namespace hexia::office
