/*
 * Registers classes by name and answers questions of descent from their chain of base class
 * getters. AFX_CLASSINIT objects fill the table during static initialisation; FromName reads it
 * under the same mutex, and creation by name goes through FromName.
 */
#include "platform/ui/object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex& TableMutex() {
    static std::mutex mu;
    return mu;
}

// Built on first use, so registrations from other source files find the map ready in whatever
// order their static initialisers run.
std::map<std::string, const CRuntimeClass*>& Table() {
    static std::map<std::string, const CRuntimeClass*> table;
    return table;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), nullptr, nullptr};
static const AFX_CLASSINIT kovanta_classinit_CObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    if (!base) return FALSE;
    // Starts at the class itself, so a class counts as derived from itself. Descriptors are
    // compared by address, not by name.
    for (const CRuntimeClass* c = this; c;
         c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr) {
        if (c == base) return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className) return nullptr;
    std::lock_guard lock(TableMutex());
    auto it = Table().find(className);
    return it == Table().end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* runtimeClass) {
    std::lock_guard lock(TableMutex());
    // A later class of the same name replaces the earlier entry.
    Table()[runtimeClass->m_lpszClassName] = runtimeClass;
}
