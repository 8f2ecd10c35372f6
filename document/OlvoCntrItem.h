// COlvoCntrItem: an object embedded in a document. There is nothing here to
// run it, so it is kept as it was stored (its number, which is its element's
// number, its draw aspect and the whole sub-storage holding its data) and
// written back unchanged; its element shows its picture. A file embedded as
// a package, or a link to a file, is what this program can make and open:
// the file goes to the desktop's handler, as a double click would.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"
#include "framework/storage/Storage.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class COlvoObject;

// A storage's streams and sub-storages, copied into memory.
struct StoredStorage
{
    CLSID clsid = GUID_NULL;
    std::map<CString, std::vector<BYTE>> streams;
    std::map<CString, std::unique_ptr<StoredStorage>> storages;

    // Copies the storage's whole tree; every stream's bytes count against
    // nBudget, and a tree larger than it throws CFileException (the file is
    // taken as damaged rather than read without limit).
    void CopyFrom(CStorage& storage, ULONGLONG& nBudget);
    // Writes the tree into the (new, empty) storage.
    void WriteTo(CStorage& storage) const;
};

class COlvoCntrItem
{
public:
    // Draw aspects as stored.
    enum : DWORD
    {
        DrawAspectContent = 1,
        DrawAspectIcon = 4,
    };

    COlvoCntrItem() = default;
    COlvoCntrItem(const COlvoCntrItem&) = delete;
    COlvoCntrItem& operator=(const COlvoCntrItem&) = delete;

    DWORD GetItemNumber() const { return m_dwItemNumber; }
    void SetItemNumber(DWORD dwNumber) { m_dwItemNumber = dwNumber; }
    COlvoObject* GetElement() const { return m_pElement; }
    void SetElement(COlvoObject* pElement) { m_pElement = pElement; }
    DWORD GetDrawAspect() const { return m_dwDrawAspect; }
    void SetDrawAspect(DWORD dwAspect) { m_dwDrawAspect = dwAspect; }
    StoredStorage& GetStorage() { return m_storage; }
    const StoredStorage& GetStorage() const { return m_storage; }

    // The name of the item's sub-storage in the document's root storage.
    CString GetStorageName() const;

    // The item's entry in the document stream: its number and draw aspect.
    // Its data travels in its sub-storage, not here.
    void Serialize(CArchive& ar);

    // ---- files embedded or linked

    // What the stored object is, as far as this program can tell.
    enum class Source
    {
        Other,   // another program's object: kept, never opened here
        Package, // a file embedded whole
        Link,    // a link to a file by its path
    };

    // The largest file embedded, so that a document holding it still loads.
    static constexpr ULONGLONG kMaxPackageBytes = 256ULL << 20;

    // Makes the item's stored form from a file: bLink false embeds a copy of
    // the file's bytes as a package, true links to the file by its path.
    // False, the item unchanged, when the path is not absolute or does not
    // name a regular file, or (embedding) it cannot be read or is larger than
    // kMaxPackageBytes.
    bool CreateFromFile(const char* pszPath, bool bLink);

    Source GetSource() const;
    // The file's name without its folder (the package's name, the link's
    // target), for the item's label; empty for another program's object.
    CString GetFileLabel() const;
    // The linked file's path; empty when the item is no link.
    CString GetLinkPath() const;
    // The embedded file's bytes; false when the item is no package or its
    // package is damaged.
    bool GetPackageFile(CString& strName, std::vector<BYTE>& bytes) const;

    // The open verb's outcomes.
    enum class OpenResult
    {
        Opened,      // handed to the opener
        NotOpenable, // another program's object, or a program or launcher
        Missing,     // the linked file is not there
        Failed,      // no private copy could be written, or the opener failed
    };
    using Opener = std::function<bool(const char* pszPath)>;
    // The open verb: a package's file is written to a new private file in
    // the temporary folder, named by a safe base name only, and opened; a
    // link's file is opened where it is. A document never starts a program:
    // a desktop launcher (".desktop") and a linked executable file are not
    // opened. pstrOpened receives the path handed to the opener. The default
    // opener is the desktop's.
    OpenResult Open(CString* pstrOpened = nullptr) const;
    OpenResult Open(const Opener& opener, CString* pstrOpened = nullptr) const;
    // The name a package's file gets in folder: its safe base name, or, when
    // that is taken, "title (n).ext"; the file is created empty and private.
    // Empty when none could be made.
    static CString CreatePrivateCopyName(const CString& strFolder, const char* pszName);
    // A desktop launcher: the desktop's opener may run the program it names.
    static bool IsLauncherName(const CString& strName);

private:
    DWORD m_dwItemNumber = 0;
    DWORD m_dwDrawAspect = DrawAspectContent;
    COlvoObject* m_pElement = nullptr;
    StoredStorage m_storage;
};
