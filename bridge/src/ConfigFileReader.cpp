#include "ConfigFileReader.h"

#include <windows.h>
// initguid.h makes this file the one that defines IID_IXmlReader.
#include <initguid.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <cwchar>

#include "ComOwner.h"

namespace {

constexpr const wchar_t* kRootName = L"kpxconfig";
constexpr const wchar_t* kValueNames[] = {L"value1", L"value2", L"value3", L"value4", L"value5"};

// Index of the value an element names, or -1 for any other element.
int ValueIndex(const wchar_t* name) {
    for (int index = 0; index < 5; ++index) {
        if (std::wcscmp(name, kValueNames[index]) == 0) return index;
    }
    return -1;
}

// XmlLite reports text as UTF-16; the bridge hands it on as UTF-8. Unpaired
// surrogates cannot come from a well-formed file, but they are refused rather
// than turned into replacement characters.
bool AppendUtf8(const wchar_t* text, UINT length, std::string& out) {
    if (length == 0) return true;
    const int wideLength = static_cast<int>(length);
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(size));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, wideLength, &out[start], size, nullptr,
                               nullptr) == size;
}

class ConfigParser {
public:
    explicit ConfigParser(IXmlReader& reader) : reader_(reader) {}

    std::optional<ConfigValues> Run() {
        XmlNodeType type = XmlNodeType_None;
        HRESULT result;
        while ((result = reader_.Read(&type)) == S_OK) {
            if (!Take(type)) return std::nullopt;
        }
        // S_FALSE is the end of a well-formed document; anything else is an
        // error of the stream or of the XML.
        if (result != S_FALSE) return std::nullopt;
        for (bool found : seen_) {
            if (!found) return std::nullopt;
        }
        return values_;
    }

private:
    bool Take(XmlNodeType type) {
        switch (type) {
            case XmlNodeType_Element:
                return TakeElement();
            case XmlNodeType_EndElement:
                --depth_;
                if (depth_ < 2) current_ = -1;
                return true;
            case XmlNodeType_Text:
            case XmlNodeType_CDATA:
            case XmlNodeType_Whitespace:
                return current_ < 0 || TakeText();
            default:  // declaration, comments, processing instructions
                return true;
        }
    }

    bool TakeElement() {
        const wchar_t* name = nullptr;
        if (FAILED(reader_.GetQualifiedName(&name, nullptr)) || name == nullptr) return false;
        const bool empty = reader_.IsEmptyElement() != FALSE;
        if (depth_ == 0) {
            if (std::wcscmp(name, kRootName) != 0) return false;
        } else if (depth_ == 1) {
            const int index = ValueIndex(name);
            if (index >= 0) {
                // A value named twice would leave the reader to pick one.
                if (seen_[index]) return false;
                seen_[index] = true;
                if (!empty) current_ = index;
            }
        } else if (current_ >= 0) {
            return false;  // markup inside a value
        }
        if (!empty) ++depth_;
        return true;
    }

    bool TakeText() {
        const wchar_t* text = nullptr;
        UINT length = 0;
        if (FAILED(reader_.GetValue(&text, &length)) || text == nullptr) return false;
        return AppendUtf8(text, length, values_[static_cast<size_t>(current_)]);
    }

    IXmlReader& reader_;
    ConfigValues values_;
    bool seen_[5] = {};
    int depth_ = 0;     // elements open around the current node
    int current_ = -1;  // value whose text is being gathered
};

}  // namespace

std::optional<ConfigValues> ReadConfigFile(const wchar_t* path) {
    if (path == nullptr) return std::nullopt;

    // Shared for reading and writing so that an installer holding the file
    // open does not stop the read.
    ComOwner<IStream> stream;
    if (FAILED(SHCreateStreamOnFileW(path, STGM_READ | STGM_SHARE_DENY_NONE, stream.put())))
        return std::nullopt;

    ComOwner<IXmlReader> reader;
    if (FAILED(CreateXmlReader(IID_IXmlReader, reader.put_void(), nullptr))) return std::nullopt;
    // No document type: entities are never expanded from the file.
    if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)))
        return std::nullopt;
    if (FAILED(reader->SetInput(stream.get()))) return std::nullopt;

    return ConfigParser(*reader.get()).Run();
}
