// CObject and run-time classes: every framework class can name its class, answer whether it is
// of a class or a class derived from it, and classes declared creatable can be made by name
// (the document template makes documents, frames and views this way).
#pragma once

#include "platform/core/wintypes.h"

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();  // null for classes that cannot be made by name
    const CRuntimeClass* (*m_pfnGetBaseClass)();

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // Classes register themselves by name at start-up.
    static const CRuntimeClass* FromName(const char* className);
    static CObject* CreateObject(const char* className);
};

// Adds a class to the by-name table during static initialisation.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }
};

#define RUNTIME_CLASS(className) (className::GetThisClass())

#define DECLARE_DYNAMIC(className)                          \
public:                                                     \
    static const CRuntimeClass class##className;            \
    static const CRuntimeClass* GetThisClass() {            \
        return &class##className;                           \
    }                                                       \
    const CRuntimeClass* GetRuntimeClass() const override { \
        return &class##className;                           \
    }

#define DECLARE_DYNCREATE(className) \
    DECLARE_DYNAMIC(className)       \
    static CObject* CreateObject();

#define KOVANTA_IMPLEMENT_RUNTIMECLASS(className, baseClassName, create)                           \
    const CRuntimeClass className::class##className = {#className, int(sizeof(className)), create, \
                                                       &baseClassName::GetThisClass};              \
    static const AFX_CLASSINIT kovanta_classinit_##className(&className::class##className);

#define IMPLEMENT_DYNAMIC(className, baseClassName) \
    KOVANTA_IMPLEMENT_RUNTIMECLASS(className, baseClassName, nullptr)

#define IMPLEMENT_DYNCREATE(className, baseClassName) \
    CObject* className::CreateObject() {              \
        return new className;                         \
    }                                                 \
    KOVANTA_IMPLEMENT_RUNTIMECLASS(className, baseClassName, &className::CreateObject)
