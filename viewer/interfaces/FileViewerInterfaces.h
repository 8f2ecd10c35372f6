// The published interfaces through which a quick-view host drives a viewer
// module: the class factory, IPersistFile (Load, GetCurFile) and the ANSI
// IFileViewer (ShowInitialize, Show, PrintTo), with the host's site and the
// show record FVSHOWINFO. Our own declarations with the published ids,
// flags and results; the host program and the module both include this
// header and nothing else of each other. Window handles cross as opaque
// pointers; strings the host allocates are freed with std::free.
#pragma once

#include <cstdint>

namespace fv
{

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using HANDLE = void*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    friend bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
};

constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The ANSI IFileViewer.
constexpr GUID IID_IFileViewerA = {0x000214F0, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IFileViewerSite = {0x000214F3, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The viewer of the older products' files.
constexpr GUID CLSID_OlvoFileViewer = {0x21D87906, 0x06A2, 0x11D4, {0xA8, 0x2F, 0x00, 0x00, 0x21, 0xD0, 0xB6, 0xFF}};

constexpr int kMaxPath = 260;

struct RECT
{
    std::int32_t left, top, right, bottom;
};

constexpr DWORD FVSIF_RECT = 0x00000001;
constexpr DWORD FVSIF_PINNED = 0x00000002;
constexpr DWORD FVSIF_NEWFAILED = 0x08000000;
constexpr DWORD FVSIF_NEWFILE = 0x80000000;

struct IUnknown
{
    virtual HRESULT QueryInterface(const GUID& riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct FVSHOWINFO
{
    DWORD cbSize;
    HANDLE hwndOwner;
    int iShow;
    DWORD dwFlags;
    RECT rect;
    IUnknown* punkRel;
    char16_t strNewFile[kMaxPath];
};

struct IClassFactory : IUnknown
{
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, const GUID& riid, void** ppv) = 0;
    virtual HRESULT LockServer(int fLock) = 0;

protected:
    ~IClassFactory() = default;
};

struct IPersistFile : IUnknown
{
    virtual HRESULT GetClassID(GUID* pClassID) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(const char16_t* pszFileName, DWORD dwMode) = 0;
    virtual HRESULT Save(const char16_t* pszFileName, int fRemember) = 0;
    virtual HRESULT SaveCompleted(const char16_t* pszFileName) = 0;
    // The name, allocated with std::malloc; the caller frees it.
    virtual HRESULT GetCurFile(char16_t** ppszFileName) = 0;

protected:
    ~IPersistFile() = default;
};

struct IFileViewerSite : IUnknown
{
    virtual HRESULT SetPinnedWindow(HANDLE hwnd) = 0;
    virtual HRESULT GetPinnedWindow(HANDLE* phwnd) = 0;

protected:
    ~IFileViewerSite() = default;
};

struct IFileViewerA : IUnknown
{
    virtual HRESULT ShowInitialize(IFileViewerSite* pSite) = 0;
    virtual HRESULT Show(FVSHOWINFO* pInfo) = 0;
    virtual HRESULT PrintTo(const char* pszDriver, int fSuppressUI) = 0;

protected:
    ~IFileViewerA() = default;
};

// The module's exports.
using DllGetClassObjectProc = HRESULT (*)(const GUID& rclsid, const GUID& riid, void** ppv);
using DllCanUnloadNowProc = HRESULT (*)();
// Hands a file to the viewer's window as a drop would (the platform's
// posted WM_DROPFILES): the path in UTF-8. False when the window is not the
// module's.
using GlimraDropFileProc = int (*)(HANDLE hwnd, const char* pszUtf8Path);

} // namespace fv
