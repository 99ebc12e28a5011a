// CFolderPropertiesDlg: the folder-properties window the folder tree's Properties command opens.
// It shows the folder's name, location, type, created and modified times, and its size and
// contents, which a FolderCounter counts off the user-interface thread: the lines grow as the
// count goes on, and closing the window stops the count.
#pragma once

#include "uikit/base/fontcustom.h"
#include "uikit/dialogcustom.h"
#include "uikit/foldercounter.h"

#include <array>
#include <memory>
#include <string>

class CStatic;

class CFolderPropertiesDlg : public CDialogCustom {
public:
    CFolderPropertiesDlg(const std::string& path, CWnd* parent);
    ~CFolderPropertiesDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    // The counter posted new totals.
    LRESULT OnCounted(WPARAM, LPARAM);

    // The text of a value line (tests and the window's own drawing).
    enum Line { kName, kLocation, kType, kSize, kContains, kCreated, kModified, kLineCount };
    std::string LineText(Line line) const;
    const FolderCounter& Counter() const { return m_counter; }

    // "12.5 MB (13,107,200 bytes)": the size in the largest unit below 1024 of it, and exact.
    static std::string SizeText(std::uint64_t bytes);

private:
    void CreateLines();
    void ShowTotals();

    std::string m_path;
    std::array<std::string, kLineCount> m_values;
    std::array<std::unique_ptr<CStatic>, 2 * kLineCount> m_statics;
    CFontCustom m_font;
    FolderCounter m_counter;

protected:
    DECLARE_MESSAGE_MAP()
};

namespace kovanta {
// Opens the window for `folder` over `owner` until the user closes it.
void OpenFolderProperties(const std::string& folder, CWnd* owner);
}  // namespace kovanta
