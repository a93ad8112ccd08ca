/*
 * Serves bytes held by the caller to a COM reader, moving position_ forward with each successful
 * read. Read decides where a chunk may stop, asking CanEndARead for UTF-8, and fails rather than
 * hand over a bad cut. The factory returns the object holding one reference, and the Release that
 * drops the last one deletes it.
 */
#include "ConfigInputStream.h"

#include <windows.h>

#include <cstring>

namespace {

// A UTF-8 read may end on an ASCII byte, but not inside the "-->", "]]>" or
// "?>" that closes a comment, CDATA section or processing instruction: Wine's
// reader then returns the same node for ever or reports an error.
bool CanEndARead(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x80 && byte != '-' && byte != ']' && byte != '?';
}

class ConfigInputStream final : public ISequentialStream {
public:
    ConfigInputStream(const std::string& bytes, DocumentEncoding encoding)
        : bytes_(bytes), encoding_(encoding) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (id == IID_IUnknown || id == IID_ISequentialStream) {
            *object = static_cast<ISequentialStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG wanted, ULONG* read) override {
        if (read != nullptr) *read = 0;
        if (buffer == nullptr) return STG_E_INVALIDPOINTER;
        // Once all bytes are delivered, left is 0 and the read succeeds with a count of 0, which
        // tells the reader the input has ended.
        const std::size_t left = bytes_.size() - position_;
        std::size_t count = left < wanted ? left : wanted;
        // Only a read that leaves bytes behind is restricted. For "<a>" followed by a two-byte
        // character, a request for 4 bytes would split that character, so count drops to 3, ending
        // on '>', and the next read starts at the character's first byte.
        if (count < left) {
            if (encoding_ != DocumentEncoding::Utf8) return E_FAIL;
            while (count > 0 && !CanEndARead(bytes_[position_ + count - 1])) --count;
            if (count == 0) return E_FAIL;
        }
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read != nullptr) *read = static_cast<ULONG>(count);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

private:
    // Private, so that only Release can destroy the object.
    ~ConfigInputStream() = default;

    LONG references_ = 1;
    const std::string& bytes_;
    const DocumentEncoding encoding_;
    std::size_t position_ = 0;
};

}  // namespace

ISequentialStream* CreateConfigInputStream(const std::string& bytes, DocumentEncoding encoding) {
    return new ConfigInputStream(bytes, encoding);
}
