// Public interface of the analytics SDK, as the telemetry library uses it.
// This folder is a stand-in for the maker's closed SDK: it builds a DLL of the
// same name, so the real library can take its place beside VKTUtil.dll.
#pragma once

#include <cstddef>

#if defined(VKTSDK_BUILDING)
#define VKTSDK_API __declspec(dllexport)
#else
#define VKTSDK_API __declspec(dllimport)
#endif

namespace Kestrova {
namespace VKTDesktopSDK {

// Handle of one pointer to text held by the SDK. Narrow text is UTF-8.
class VKTSDK_API VKTString {
public:
    VKTString() noexcept;
    ~VKTString();
    VKTString(const VKTString& other);             // set from other.c_str()
    VKTString(VKTString&& other) noexcept;          // takes the pointer
    VKTString& operator=(const VKTString& other);
    VKTString& operator=(VKTString&& other) noexcept;

    void SetString(const char* text);               // null releases the text
    void SetStringW(const wchar_t* text);           // null releases the text
    const char* c_str() const;                      // never null
    const wchar_t* c_strw() const;                  // never null
    std::size_t size() const;                       // bytes of narrow text

private:
    struct Text;
    Text* text_;
};

VKTSDK_API bool operator<(const VKTString& left, const VKTString& right);

// A JSON value held by the SDK.
class VKTSDK_API JsonValue {
public:
    JsonValue();
    ~JsonValue();
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);

    JsonValue GetKeyList() const;                   // member names as a list
    int GetCount() const;                           // elements or members
    JsonValue operator[](int index) const;
    JsonValue operator[](const VKTString& key) const;
    operator VKTString() const;                     // strings as they are, others as JSON text

    struct Impl;
private:
    Impl* impl_;
    friend struct JsonAccess;
};

namespace Facet {

class VKTSDK_API Base {
public:
    Base(Base* parent, bool owned);
    Base& operator=(const Base& other);             // copies the content of other
    virtual ~Base();
    virtual JsonValue Build(const JsonValue& extra) const;
    virtual const char* GetFacetName() const;
    virtual Base* Clone() const;
    virtual void RemoveFacetEntries();

    struct Content;
protected:
    Base(const Base& other);
    Content* content_;
    friend struct FacetAccess;
};

class VKTSDK_API Component : public Base {
public:
    enum ComponentType : int { Attributes = 0, Whole = 1 };

    Component();
    Component(const Component& other);
    Component& operator=(const Component& other);
    ~Component() override;

    static const char* FacetName();
    const char* GetFacetName() const override;
    Base* Clone() const override;

    void SetComponentType(const VKTString& type);
    void SetComponentName(const VKTString& name);
    void SetComponentAttribute(const VKTString& key, const VKTString& value);
    void RemoveComponentAttribute(const VKTString& key);
    JsonValue GetComponentJson(ComponentType which) const;
};

class VKTSDK_API Core : public Base {
public:
    // The numeric values are the SDK's; only a few are meaningful to callers.
    enum Type : int {};
    enum Scope : int {};
    enum FacetCreationAction : int { FindOnly = 0, FindOrCreate = 1 };

    Core();
    ~Core() override;

    static const char* FacetName();
    const char* GetFacetName() const override;
    Base* Clone() const override;
    JsonValue Build(const JsonValue& extra) const override;
    void RemoveFacetEntries() override;

    void SetType(Type type);
    void SetScope(Scope scope);
    Base* GetFacetByName(const char* name, FacetCreationAction action);
    void Clear();

private:
    Core(const Core& other);
    Core& operator=(const Core&) = delete;
};

}  // namespace Facet

// Session and event functions. Results follow the SDK's convention: 0 is success.
VKTSDK_API int SetInstallerMode();
VKTSDK_API int Initialize(const VKTString& value1, const VKTString& value2, const VKTString& value3,
                          const VKTString& value4, const VKTString& value5, VKTString& sessionId);
VKTSDK_API int TrackEvent(const VKTString& sessionId, const JsonValue& event, const JsonValue* context);
VKTSDK_API int UnInitialize(const VKTString& sessionId);
VKTSDK_API int GetDeviceID(VKTString& deviceId);
VKTSDK_API int OnCrash(const VKTString& sessionId, unsigned int code, long long address, long long offset,
                       const VKTString& details);

}  // namespace VKTDesktopSDK
}  // namespace Kestrova
