// CXPropSet: the properties of one element, at most one per id.
#pragma once

#include "album/xprop.h"

#include <map>
#include <string>

class CXPropSet {
public:
    // The property of `id`; a missing one is added with that id, type NONE and no name, so that
    // asking never fails and a typed getter then reports the missing value.
    CXProp& GetProp(UINT id);
    // The property of `id`, or nullptr; adds nothing.
    const CXProp* Find(UINT id) const;
    // Stores `prop` under its id, replacing one of the same id.
    void SetAt(const CXProp& prop);
    void RemoveAll() { props_.clear(); }
    std::size_t GetCount() const { return props_.size(); }
    // The properties in map order (ascending id).
    const std::map<UINT, CXProp>& Props() const { return props_; }

    // The id of the group element the set belongs to.
    UINT GetKind() const { return kind_; }
    void SetKind(UINT kind) { kind_ = kind; }
    // The group element that ended the last ReadText.
    const CXProp& GetNextElement() const { return next_; }

    // Every property the set holds, in the order of the active vocabulary, each with its name
    // and type from the vocabulary.
    void WriteTextOrdered(kovanta::PropTextWriter& writer) const;
    // The same in map order.
    void WriteText(kovanta::PropTextWriter& writer) const;
    // Every property in map order as a binary record, with its vocabulary type.
    void WriteBinary(kovanta::ByteWriter& out) const;
    // Reads properties into the set up to the next group element (kept as the next element) or
    // the end of the data.
    void ReadText(kovanta::PropTextReader& reader);
    // Reads a file in the text form with ReadText; false when it cannot be read.
    bool LoadFile(const std::string& path);

private:
    std::map<UINT, CXProp> props_;
    UINT kind_ = 0;
    CXProp next_;
};
