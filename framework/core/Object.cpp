/*
 * Keeps the name-to-class registry and answers class questions by following the chain of
 * base-class pointers. It also deletes sets of objects that may own one another: DeleteObjectsOnce
 * publishes its pending set through a thread-local pointer, and the CObject destructor strikes
 * each dying object from the sets reachable there. The bookkeeping sees only objects destroyed on
 * the thread that runs DeleteObjectsOnce.
 */
#include "framework/core/Object.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{
// Classes register from static initialisers of several libraries, so the
// registry is created on first use and guarded for loads on other threads.
struct ClassRegistry
{
    std::mutex mutex;
    std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

// The objects DeleteObjectsOnce has yet to delete on this thread, innermost
// call first; a destructor that runs meanwhile takes its object off.
struct PendingDeletes
{
    std::unordered_set<const CObject*> objects;
    PendingDeletes* pOuter;
};
thread_local PendingDeletes* t_pPendingDeletes = nullptr;
} // namespace

CObject::~CObject()
{
    // Outer sets are updated too, since a nested DeleteObjectsOnce may destroy an object that an
    // outer call still has waiting.
    for (PendingDeletes* p = t_pPendingDeletes; p != nullptr; p = p->pOuter)
        p->objects.erase(this);
}

void DeleteObjectsOnce(const std::vector<CObject*>& objects)
{
    PendingDeletes pending{{objects.begin(), objects.end()}, t_pPendingDeletes};
    pending.objects.erase(nullptr);
    struct Scope
    {
        PendingDeletes* pOuter;
        // Runs also when the loop is left by an exception, so the thread keeps no pointer to the
        // dead local set.
        ~Scope() { t_pPendingDeletes = pOuter; }
    } scope{pending.pOuter};
    t_pPendingDeletes = &pending;
    for (CObject* pOb : objects)
    {
        // Erasing first claims the object. A count of 0 means a null, a repeat or an object some
        // destructor has deleted, and pOb is then not dereferenced.
        if (pending.objects.erase(pOb) != 0)
            delete pOb;
    }
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
    {
        if (p == pBaseClass)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.byName.find(std::string_view(lpszClassName));
    return it == reg.byName.end() ? nullptr : it->second;
}

void CRuntimeClass::Register(const CRuntimeClass* pClass)
{
    if (pClass == nullptr || pClass->m_lpszClassName == nullptr)
        return;
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.byName[pClass->m_lpszClassName] = pClass;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
