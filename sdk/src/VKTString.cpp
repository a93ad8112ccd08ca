/*
 * Implements a string handle that owns at most one heap block, which holds the UTF-8 text and,
 * once asked for, its UTF-16 form. Setters and copies build a new block, while moves hand the
 * block over. A null block means no text was set; it reads as an empty string, but copying keeps
 * it null.
 */
#include <cstring>
#include <string>

#include "BlockCache.h"
#include "Observer.h"
#include "Utf.h"
#include "VktSDKWrapper.h"

namespace Kestrova {
namespace VKTDesktopSDK {

struct VKTString::Text {
    std::string narrow;
    mutable std::wstring wide;  // filled on first c_strw()
    mutable bool wideReady = false;

    // Every event makes and drops several: blocks come from a cache.
    static void* operator new(std::size_t size) { return vktsdk::TakeBlock<Text>(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        vktsdk::GiveBlock<Text>(block, size);
    }
};

VKTString::VKTString() noexcept : text_(nullptr) { ++vktsdk::liveCounters.strings; }

VKTString::~VKTString() {
    SetString(nullptr);
    --vktsdk::liveCounters.strings;
}

VKTString::VKTString(const VKTString& other) : text_(nullptr) {
    ++vktsdk::liveCounters.strings;
    // The copy gets a block of its own, without the wide form, which it converts again when asked.
    if (other.text_) SetString(other.c_str());
}

VKTString::VKTString(VKTString&& other) noexcept : text_(other.text_) {
    ++vktsdk::liveCounters.strings;
    // The source must let go of the block, or both destructors would free it.
    other.text_ = nullptr;
}

VKTString& VKTString::operator=(const VKTString& other) {
    if (this != &other) {
        if (other.text_) {
            SetString(other.c_str());
        } else {
            SetString(nullptr);
        }
    }
    return *this;
}

VKTString& VKTString::operator=(VKTString&& other) noexcept {
    if (this != &other) {
        delete text_;
        text_ = other.text_;
        other.text_ = nullptr;
    }
    return *this;
}

void VKTString::SetString(const char* text) {
    if (!text) {
        delete text_;
        text_ = nullptr;
        return;
    }
    // Build the new block before deleting the old one: the argument may point into this string's
    // own text, and a throwing allocation leaves the old value in place.
    Text* fresh = new Text{text, {}, false};
    delete text_;
    text_ = fresh;
}

void VKTString::SetStringW(const wchar_t* text) {
    if (!text) {
        SetString(nullptr);
        return;
    }
    Text* fresh = new Text{vktsdk::ToUtf8(text), {}, false};
    delete text_;
    text_ = fresh;
}

const char* VKTString::c_str() const { return text_ ? text_->narrow.c_str() : ""; }

const wchar_t* VKTString::c_strw() const {
    if (!text_) return L"";
    if (!text_->wideReady) {
        // The result lives in the block, so the returned pointer lasts until the text is replaced
        // or the string goes away.
        text_->wide = vktsdk::ToUtf16(text_->narrow);
        text_->wideReady = true;
    }
    return text_->wide.c_str();
}

std::size_t VKTString::size() const { return text_ ? text_->narrow.size() : 0; }

bool operator<(const VKTString& left, const VKTString& right) {
    // Byte order of UTF-8 is code point order.
    return std::strcmp(left.c_str(), right.c_str()) < 0;
}

}  // namespace VKTDesktopSDK
}  // namespace Kestrova
