// RAII holders for COM's three kinds of owned resources: interface pointers,
// VARIANTs and BSTRs. Each releases what it holds when it goes, so no path out
// of a call leaks a reference or a string.
#pragma once

#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace hexia::office {

// COM interfaces are released through Release(), never deleted through a base
// pointer: their non-virtual destructors are as COM defines them.
#define HEXIA_COM_CLASS_BEGIN                                                                                \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wnon-virtual-dtor\"")
#define HEXIA_COM_CLASS_END _Pragma("GCC diagnostic pop")

// An owned reference to a COM interface.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
        if (pointer_)
            pointer_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Takes over a reference the caller already owns (an out parameter's).
    static ComPtr Attach(T* pointer) {
        ComPtr held;
        held.pointer_ = pointer;
        return held;
    }

    void Reset() {
        if (T* pointer = std::exchange(pointer_, nullptr))
            pointer->Release();
    }
    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For out parameters: whatever was held is released first.
    T** Out() {
        Reset();
        return &pointer_;
    }

private:
    T* pointer_ = nullptr;
};

// An owned BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text)
        : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text_); }
    BSTR Get() const { return text_; }
    // Hands the string over, for a VARIANT that is to own it.
    BSTR Release() { return std::exchange(text_, nullptr); }

private:
    BSTR text_ = nullptr;
};

// An owned VARIANT, cleared when it goes.
class Variant {
public:
    Variant() { VariantInit(&value_); }
    Variant(const Variant& other) : Variant() { VariantCopy(&value_, const_cast<VARIANT*>(&other.value_)); }
    Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    Variant& operator=(Variant other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    ~Variant() { VariantClear(&value_); }

    static Variant Text(std::wstring_view text) {
        Variant variant;
        variant.value_.vt = VT_BSTR;
        variant.value_.bstrVal = Bstr(text).Release();
        return variant;
    }
    static Variant Bool(bool value) {
        Variant variant;
        variant.value_.vt = VT_BOOL;
        variant.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return variant;
    }
    static Variant Int(long value) {
        Variant variant;
        variant.value_.vt = VT_I4;
        variant.value_.lVal = value;
        return variant;
    }
    // An optional argument left out, as automation clients write it.
    static Variant Omitted() {
        Variant variant;
        variant.value_.vt = VT_ERROR;
        variant.value_.scode = DISP_E_PARAMNOTFOUND;
        return variant;
    }

    VARIANT* Get() { return &value_; }
    const VARIANT* Get() const { return &value_; }
    // Cleared first, for out parameters.
    VARIANT* Out() {
        VariantClear(&value_);
        return &value_;
    }

    // The object it holds, or null.
    ComPtr<IDispatch> Dispatch() const;
    // The number it holds (any integer type, or text of digits), or `otherwise`.
    long Long(long otherwise) const;
    // The text it holds, or "" when it holds none.
    std::wstring Wide() const;

private:
    VARIANT value_;
};

inline ComPtr<IDispatch> Variant::Dispatch() const {
    if (value_.vt == VT_DISPATCH && value_.pdispVal) {
        value_.pdispVal->AddRef();
        return ComPtr<IDispatch>::Attach(value_.pdispVal);
    }
    return {};
}

inline long Variant::Long(long otherwise) const {
    VARIANT converted;
    VariantInit(&converted);
    long result = otherwise;
    if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&value_), 0, VT_I4)))
        result = converted.lVal;
    VariantClear(&converted);
    return result;
}

inline std::wstring Variant::Wide() const {
    if (value_.vt != VT_BSTR || value_.bstrVal == nullptr)
        return {};
    return std::wstring(value_.bstrVal, SysStringLen(value_.bstrVal));
}

// UTF-8 and UTF-16, for what crosses into and out of automation calls.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

} // namespace hexia::office
