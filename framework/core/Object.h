// CObject and CRuntimeClass: run-time class information and creation by class
// name, which the stored documents need (an archive records an object's class
// by name and schema number and recreates it on load). A file that implements a
// serial class must include framework/core/Archive.h.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/core/Types.h"

#include <vector>

class CArchive;
class CObject;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const; // null when the class cannot be created
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Classes declared serial register themselves at start-up so that an
    // archive can find them by the name it reads.
    static const CRuntimeClass* FromName(const char* lpszClassName);
    static void Register(const CRuntimeClass* pClass);
};

class TIVANE_MODULE_API CObject
{
public:
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Deletes each object once, in the order given, also when some of them own
// others and delete them in their destructors: an object already deleted that
// way is passed over. For freeing what a failed load created without knowing
// which object owns which.
void DeleteObjectsOnce(const std::vector<CObject*>& objects);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

// A serial class also gets a typed extraction, so that `ar >> pShape` checks
// the class read against the pointer's class.
#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// Or-ed into the schema given to IMPLEMENT_SERIAL: the class reads older
// schemas itself (asking CArchive::GetObjectSchema) instead of refusing them.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

#define TIVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                    \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), wSchema,   \
                                                         pfnNew, RUNTIME_CLASS(base_class_name)};                      \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                           \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    TIVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    TIVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    TIVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)                      \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                                               \
    {                                                                                                                  \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                                      \
        return ar;                                                                                                     \
    }                                                                                                                  \
    static const bool s_registered##class_name = (CRuntimeClass::Register(RUNTIME_CLASS(class_name)), true);
