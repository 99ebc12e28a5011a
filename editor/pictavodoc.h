// Pictavo's document: the one image being edited (EditorImage), the active tool, and the
// commands that open, turn, undo, redo, save, apply and reset it. What the user is asked and
// where a Save As goes are handlers installed at start-up (the skinned question dialogs and the
// file dialog by default), so the outcomes can be checked without windows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editorimage.h"
#include "platform/core/files.h"
#include "platform/ui/document.h"

// WM_USER + 136: an image was saved under a new name; wParam points at the path (valid until the
// next save), lParam is the tone before the save.
constexpr UINT WM_EDITOR_IMAGE_SAVED = 0x0400 + 136;
// WM_USER + 137: posted to the image view by an open under way when its reduced picture or the
// whole one is there.
constexpr UINT WM_EDITOR_OPEN_PROGRESS = 0x0400 + 137;

namespace kovanta::editor {

class ImageOpenJob;

// Asks one of the four questions (the dialog's template id) and answers the button pressed:
// IDOK (save or apply), IDC_QUERY_SAVE_AS, IDC_QUERY_DONT_SAVE or IDCANCEL.
using QuestionHandler = std::function<int(UINT templateId)>;
QuestionHandler SetQuestionHandler(QuestionHandler handler);
// Asks where to save `proposed` and in which format; an empty path is a cancel.
struct SaveAsChoice {
    std::string path;
    int format = 0;
    int bits = 0;     // bits per pixel to write; 0: the image's own
    int quality = 0;  // JPEG quality step 0 (best) .. 11
};
using SaveAsHandler = std::function<SaveAsChoice(const std::string& proposed, int format)>;
SaveAsHandler SetSaveAsHandler(SaveAsHandler handler);

// Asks for the new pixel size and resolution of an image of `width` x `height` at `dpi` (0:
// unknown); false when cancelled.
struct ImageSizeChoice {
    int width = 0;
    int height = 0;
    int dpi = 0;
};
using ImageSizeHandler = std::function<bool(int width, int height, int dpi, ImageSizeChoice*)>;
ImageSizeHandler SetImageSizeHandler(ImageSizeHandler handler);

// Asks how to print `picture` (the job named `documentName`); false when nothing is to print.
struct PrintJob;
using PrintHandler = std::function<bool(const kovanta::imaging::Bitmap& picture,
                                        const std::string& documentName, PrintJob* job)>;
PrintHandler SetPrintHandler(PrintHandler handler);

// The format a file name's extension asks for (jpg, jpeg, bmp, tif, tiff, png, pcx), else 0.
int FormatForExtension(const std::string& path);
// Why the file cannot be written in place: empty when it can. A format the editor cannot write
// (PSD, DCX), a file with further pages, and a file or folder the user may not write.
enum class InPlaceRefusal { kNone, kFormat, kPages, kPermission };
InPlaceRefusal CheckSaveInPlace(const std::string& path, int format, bool morePages);
// The format a picture read in `format` is written in under a new name: JPEG for one the editor
// does not write, else the same.
int FormatForNewFile(int format);

}  // namespace kovanta::editor

class CPictavoDoc : public CDocument {
    DECLARE_DYNCREATE(CPictavoDoc)

public:
    // Update hints, read by the image view as bits.
    static constexpr LPARAM kHintAll = 0;
    static constexpr LPARAM kHintTone = 2;
    static constexpr LPARAM kHintSize = 4;
    static constexpr LPARAM kHintImage = 7;
    static constexpr LPARAM kHintNew = 8;
    // An open under way has its reduced first picture to show.
    static constexpr LPARAM kHintFirstPicture = 16;

    CPictavoDoc();
    ~CPictavoDoc() override;

    kovanta::editor::EditorImage& Image() { return m_image; }
    const kovanta::editor::EditorImage& Image() const { return m_image; }
    // A picture is there to work on: never while an open is under way, whose reduced first
    // picture is only shown.
    BOOL IsLoaded() const { return m_image.IsLoaded() && !m_pOpening; }
    // An open is under way: from its start until the call that opens returns (the picture
    // may show before, see OnOpenProgress).
    BOOL IsOpening() const { return m_bInOpen; }
    // The open under way has news (WM_EDITOR_OPEN_PROGRESS): its reduced picture shows, and
    // a whole picture that is there while another loop runs above the open's own (a menu
    // held open) is taken and shown at once, with its name in the title; the open's loop
    // finishes the rest once that loop ends.
    void OnOpenProgress();
    // The reduced picture of the open under way, shown until the whole one is there; null when
    // there is none.
    std::shared_ptr<const kovanta::imaging::Bitmap> FirstPicture() const;
    // The open under way has taken long enough for the busy cue (the wait cursor).
    BOOL ShowsBusyCue() const { return m_bBusyCue; }
    // The window was asked to close while an open was under way: the open stops, and the close
    // is asked again once it has.
    void CloseAfterOpen();

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR path) override;
    BOOL OnSaveDocument(LPCSTR path) override;
    BOOL SaveModified() override;
    void DeleteContents() override;

    // Saves over the open file; FALSE (the user told why) when it failed.
    BOOL SaveInPlace();
    // Asks for a new name and saves there; FALSE when cancelled or failed.
    BOOL DoSaveAs();
    // Saves in place when the file allows it, else goes to Save As.
    BOOL SaveOrSaveAs();
    // Writes the changes to a recovered copy beside the picture (else in the user's own
    // folders), never over its file and without a word to the user; answers the copy's path,
    // empty when none could be written.
    std::string SaveRecoveredCopy();

    void OnRotateCW();
    void OnRotateCCW();
    void OnHorizontalReflect();
    void OnVerticalReflect();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileApply();
    void OnFileReset();
    void OnEditUndo();
    void OnEditRedo();
    void OnImageSize();
    // Image Size could not have the memory for the new size.
    void TellNoMemoryForSize();
    void OnFilePrint();
    void OnUpdateNeedImage(CCmdUI* ui);
    void OnUpdateFileSave(CCmdUI* ui);
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditRedo(CCmdUI* ui);
    void OnUpdateFileOpen(CCmdUI* ui);
    void OnUpdatePreviousImage(CCmdUI* ui);
    void OnUpdateNextImage(CCmdUI* ui);

    // Active tool: 0 none, 1 crop, 2 red-eye, 3 mosaic, 4 makeup, 5 text.
    int m_nToolMode = 0;

    // The editing tools and the adjustment panel.
    // Asks whether to apply the tool (crop 1, red-eye 2, mosaic 3): IDOK, IDC_ADJUST_DONT_APPLY
    // or IDCANCEL; another tool answers IDOK without a question.
    int ConfirmTool(int tool);
    // Applies the tool to the image pixels `rect` (one history step); FALSE when nothing was
    // applied (another tool, an empty rectangle, an imaging failure told to the user).
    BOOL ApplyTool(int tool, const RECT& rect);
    // A value shown while a slider moves, and one committed as a history step (FALSE when the
    // commit changed nothing, so that no step was made).
    void PreviewValue(int type, int value);
    BOOL CommitValue(int type, int value);
    // Tone command 14 normal, 15 grey, 16 sepia; FALSE when the tone was already that one.
    BOOL SetToneMode(int command);
    // After a Save As the saved file is opened again: it shows in the tone it was saved in
    // (0..2; anything else changes nothing), without a history step, since its pixels already
    // carry that tone.
    void RestoreSavedTone(int tone);
    // Back to the image as opened (or last saved): values, history and tone of the file.
    void Revert();
    // The makeup dabs made since the tool started become one history step; FALSE when none.
    BOOL CommitMakeup();
    // Save ends an active tool first.
    void EndToolForSave();
    // The text boxes become `texts`: one history step, the views told.
    void ChangeTexts(std::vector<TextItem> texts);

private:
    // Runs an edit of the image; an imaging failure is told to the user, running out of
    // memory goes on to the program's last-resort handler.
    template <class Edit>
    bool RunEdit(Edit edit);
    void Turn(int type);
    void Changed(LPARAM firstHint, LPARAM secondHint = -1);
    // Writes at `bits` (0: the image's depth) and JPEG quality step 0 (best) .. 11.
    BOOL SaveTo(const std::string& path, int format, int bits = 0, int qualityStep = 0);
    // Decodes `path` on a thread of its own while this thread runs its message loop (the window
    // paints, its menus open, a close is kept for after), then takes the picture. Nothing when
    // the open was stopped (a close or the program's end).
    std::optional<kovanta::editor::LoadOutcome> LoadOffThread(const std::string& path);

    // Asks before a save over the file last opened or saved when it changed since; FALSE
    // when the user keeps the other version.
    BOOL MayReplaceHeldFile(const std::string& path);

    kovanta::editor::EditorImage m_image;
    // The reduced picture of the open under way shows (once).
    void ShowFirstPicture();

    std::unique_ptr<kovanta::editor::ImageOpenJob> m_pOpening;
    BOOL m_bInOpen = FALSE;
    BOOL m_bFirstShown = FALSE;
    // The open's loop level and path; the outcome when OnOpenProgress took the picture.
    int m_nOpenLoopLevel = 0;
    std::string m_strOpening;
    std::optional<kovanta::editor::LoadOutcome> m_earlyOutcome;
    BOOL m_bCloseAfterOpen = FALSE;
    BOOL m_bBusyCue = FALSE;
    BOOL m_bQuietSave = FALSE;
    // The file last opened or saved, and its identity then.
    std::string m_strHeldPath;
    kovanta::FileIdentity m_heldIdentity;

protected:
    DECLARE_MESSAGE_MAP()
};
