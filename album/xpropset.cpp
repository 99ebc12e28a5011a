/*
 * Keeps an element's properties in a map keyed by id and hands them one at a time to CXProp for
 * the text and binary forms. Each write works on a copy that takes its name and type from Lookup,
 * so the right vocabulary must be active beforehand. Reading fills the same map until a group
 * element turns up.
 */
#include "album/xpropset.h"

#include "album/proptext.h"
#include "platform/core/files.h"

CXProp& CXPropSet::GetProp(UINT id) {
    auto it = props_.find(id);
    if (it == props_.end()) {
        CXProp prop;
        prop.SetId(id);
        it = props_.emplace(id, prop).first;
    }
    return it->second;
}

const CXProp* CXPropSet::Find(UINT id) const {
    auto it = props_.find(id);
    return it == props_.end() ? nullptr : &it->second;
}

void CXPropSet::SetAt(const CXProp& prop) { props_.insert_or_assign(prop.GetId(), prop); }

void CXPropSet::WriteTextOrdered(kovanta::PropTextWriter& writer) const {
    // A stored id without a row in the active vocabulary is left out here, while WriteText passes
    // it on with type NONE.
    for (const XPropVocabularyRow* row = kovanta::ActivePropVocabulary(); row->id != 0; ++row) {
        if (const CXProp* found = Find(row->id)) {
            CXProp prop = *found;
            prop.Lookup(FALSE);
            prop.WriteText(writer);
        }
    }
}

void CXPropSet::WriteText(kovanta::PropTextWriter& writer) const {
    for (const auto& [id, found] : props_) {
        CXProp prop = found;
        prop.Lookup(FALSE);
        prop.WriteText(writer);
    }
}

void CXPropSet::WriteBinary(kovanta::ByteWriter& out) const {
    for (const auto& [id, found] : props_) {
        CXProp prop = found;
        prop.Lookup(FALSE);
        prop.WriteBinary(out);
    }
}

void CXPropSet::ReadText(kovanta::PropTextReader& reader) {
    CXProp prop;
    while (prop.ReadText(reader)) {
        if (prop.IsGroup()) {
            next_ = prop;
            return;
        }
        // A repeated id replaces the value read earlier.
        SetAt(prop);
    }
}

// Adds to what the set already holds; call RemoveAll first for a fresh load.
bool CXPropSet::LoadFile(const std::string& path) {
    std::string bytes;
    if (!kovanta::ReadWholeFile(path, bytes)) return false;
    kovanta::PropTextReader reader(bytes);
    ReadText(reader);
    return true;
}
