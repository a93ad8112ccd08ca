#include "ConfigFileReader.h"

#include <windows.h>
// initguid.h makes this file the one that defines IID_IXmlReader.
#include <initguid.h>
#include <xmllite.h>

#include <cwchar>
#include <vector>

#include "ComOwner.h"
#include "ConfigDocumentCheck.h"
#include "ConfigFileBytes.h"
#include "ConfigInputStream.h"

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

// Where a node starts; no two nodes of a document start at the same place.
struct NodePlace {
    XmlNodeType type;
    UINT line;
    UINT position;
    bool operator==(const NodePlace& other) const {
        return type == other.type && line == other.line && position == other.position;
    }
    bool After(const NodePlace& other) const {
        return line > other.line || (line == other.line && position > other.position);
    }
};

class ConfigParser {
public:
    // Every node starts at a character of its own, so a document of n bytes
    // has fewer than n nodes: nodeBudget bounds the loop whatever the reader
    // does.
    ConfigParser(IXmlReader& reader, std::size_t nodeBudget) : reader_(reader), nodeBudget_(nodeBudget) {}

    std::optional<ConfigValues> Run() {
        XmlNodeType type = XmlNodeType_None;
        HRESULT result;
        NodePlace last{XmlNodeType_None, 0, 0};
        while ((result = reader_.Read(&type)) == S_OK) {
            // Wine's reader can return the same node forever (an element or
            // text cut off by the end of the input) instead of an error.
            if (nodeBudget_-- == 0) return std::nullopt;
            NodePlace place{type, 0, 0};
            if (FAILED(reader_.GetLineNumber(&place.line)) ||
                FAILED(reader_.GetLinePosition(&place.position)))
                return std::nullopt;
            if (place == last) return std::nullopt;
            last = place;
            if (!Take(place)) return std::nullopt;
        }
        // S_FALSE is the end of a well-formed document; anything else is an
        // error of the stream or of the XML. The root must also have ended:
        // the reader has been seen to report the end of a document that
        // never opened or never closed its root.
        if (result != S_FALSE || !rootClosed_) return std::nullopt;
        for (bool found : seen_) {
            if (!found) return std::nullopt;
        }
        return values_;
    }

private:
    bool Take(const NodePlace& place) {
        switch (place.type) {
            case XmlNodeType_Element:
                return TakeElement(place);
            case XmlNodeType_EndElement:
                // At the end of the input Wine's reader closes the elements
                // left open itself, placing each end where its element began.
                if (open_.empty() || !place.After(open_.back())) return false;
                open_.pop_back();
                if (open_.size() < 2) current_ = -1;
                if (open_.empty()) rootClosed_ = true;
                return true;
            case XmlNodeType_Text:
            case XmlNodeType_CDATA:
            case XmlNodeType_Whitespace:
                return current_ < 0 || TakeText();
            default:  // declaration, comments, processing instructions
                return true;
        }
    }

    bool TakeElement(const NodePlace& place) {
        const wchar_t* name = nullptr;
        if (FAILED(reader_.GetQualifiedName(&name, nullptr)) || name == nullptr) return false;
        const bool empty = reader_.IsEmptyElement() != FALSE;
        if (open_.empty()) {
            if (rootClosed_ || std::wcscmp(name, kRootName) != 0) return false;
            if (empty) rootClosed_ = true;
        } else if (open_.size() == 1) {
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
        if (!empty) open_.push_back(place);
        return true;
    }

    bool TakeText() {
        const wchar_t* text = nullptr;
        UINT length = 0;
        if (FAILED(reader_.GetValue(&text, &length)) || text == nullptr) return false;
        return AppendUtf8(text, length, values_[static_cast<size_t>(current_)]);
    }

    IXmlReader& reader_;
    std::size_t nodeBudget_;
    ConfigValues values_;
    bool seen_[5] = {};
    std::vector<NodePlace> open_;  // elements open around the current node, where each began
    int current_ = -1;             // value whose text is being gathered
    bool rootClosed_ = false;
};

}  // namespace

std::optional<ConfigValues> ReadConfigFile(const wchar_t* path) {
    if (path == nullptr) return std::nullopt;

    // Read here, bounded, rather than through a file stream: XmlLite sees only
    // bytes that passed the checks, in reads it converts faithfully.
    const std::optional<std::string> bytes = ReadConfigFileBytes(path);
    if (!bytes) return std::nullopt;
    const std::optional<DocumentEncoding> encoding = CheckConfigDocument(*bytes);
    if (!encoding) return std::nullopt;
    ComOwner<ISequentialStream> stream;
    *stream.put() = CreateConfigInputStream(*bytes, *encoding);

    ComOwner<IXmlReader> reader;
    if (FAILED(CreateXmlReader(IID_IXmlReader, reader.put_void(), nullptr))) return std::nullopt;
    // No document type: entities are never expanded from the file.
    if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)))
        return std::nullopt;
    if (FAILED(reader->SetInput(stream.get()))) return std::nullopt;

    return ConfigParser(*reader.get(), bytes->size()).Run();
}
