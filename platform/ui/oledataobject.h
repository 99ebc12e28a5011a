// COleDataObject: the receiving side of the clipboard and of a drop. It answers in the formats
// the programs' code asks for, whoever offered the data: the shell file list comes from
// text/uri-list (or the desktop's copied-files mark) as a file-list block, and the
// "Preferred DropEffect" from our own format or, failing that, from the desktop's cut marks.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/clipformat.h"

class QMimeData;

class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Reads the clipboard from now on, as it is at each question.
    BOOL AttachClipboard();
    // Keeps a copy of the formats of `data` that the programs understand (a drop: the data
    // stays readable after the drag ended).
    void AttachSnapshot(const QMimeData& data);
    void Release();
    bool IsAttached() const { return clipboard_ || snapshot_; }

    BOOL IsDataAvailable(CLIPFORMAT cf) const;
    // The bytes of `cf` as a memory block; nothing when it is not available.
    std::optional<std::string> GetGlobalData(CLIPFORMAT cf) const;
    // Sets data on the source: reaches the data source of this process that owns the
    // clipboard (its OnSetData); FALSE otherwise.
    BOOL SetData(CLIPFORMAT cf, std::string_view data);

private:
    std::optional<std::string> Raw(const std::string& mime) const;

    bool clipboard_ = false;
    std::unique_ptr<std::map<std::string, std::string>> snapshot_;
};
