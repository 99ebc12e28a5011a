/*
 * Runs copy, move, delete and rename requests over lists of paths and answers with an error, an
 * aborted flag and pairs of old and new paths. SHFileOperation unpacks the caller's structure into
 * a request, and RunFileOperation builds one Operation, which picks the job by function code and
 * takes the sources in order. Trouble gathers in one shared result: the first error is kept, later
 * sources are still tried, and only a cancel ends the loop early. Questions, errors and progress
 * go through the registered FileOperationUi, which may be null.
 */
#include "platform/shell/shellfileop.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/shell/fileprimitives.h"

namespace kovanta {
namespace {

// Each Operation copies this pointer when it is built, so a later change does not reach one
// already running, and the object must outlive that run.
FileOperationUi* g_ui = nullptr;

// The names stand one after another, each with its terminator, and an empty name ends the list:
// "a\0b\0\0" gives "a" and "b". Without that last terminator the loop would read on past the end.
std::vector<std::string> SplitList(LPCSTR list) {
    std::vector<std::string> items;
    if (!list) return items;
    while (*list) {
        items.emplace_back(list);
        list += items.back().size() + 1;
    }
    return items;
}

// lstat, so a link counts as present even when its target is gone. On false, errno is still set,
// and callers pass it on as the reason.
bool Exists(const std::string& path, struct stat* st = nullptr) {
    struct stat local;
    return ::lstat(path.c_str(), st ? st : &local) == 0;
}

// Unlike Exists this follows links, so a link to a folder serves as a folder.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The bytes of the regular files in a tree, for the progress total; links are not followed.
std::uint64_t TreeSize(const std::string& path) {
    std::uint64_t total = 0;
    WalkTree(path, [&](const TreeEntry& entry) {
        if (S_ISREG(entry.info.st_mode)) total += std::uint64_t(entry.info.st_size);
        return 0;
    }, {});
    return total;
}

// The path with the links of its folders resolved (the last name is kept as it is).
std::string ResolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    const std::string folder(PathFolder(path));
    // A path without a folder part, or whose folder cannot be resolved (it may not exist yet), is
    // answered unchanged.
    if (folder.empty() || !::realpath(folder.c_str(), buffer)) return path;
    return JoinPath(buffer, PathName(path));
}

// `inner` is `outer` or lies below it.
bool IsWithin(const std::string& inner, const std::string& outer) {
    // The character after the prefix must be '/', so "/a/bc" is not within "/a/b". The root
    // already ends in its slash and needs its own case.
    return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                              (outer == "/" || inner[outer.size()] == '/'));
}

// One request, run once. It holds the request by reference, so the request must outlive it, and
// the progress callback captures `this`, so the object must stay where it was built.
class Operation {
public:
    explicit Operation(const FileOperationRequest& request)
        : request_(request),
          ui_(g_ui),
          silent_(request.flags & FOF_SILENT),
          progress_([this](std::uint64_t done, std::uint64_t total) {
              return Report(done, total);
          }) {}

    FileOperationResult Run() {
        Work();
        // Reached after a refused request or a cancel too, so the UI can close whatever it opened.
        if (ui_) ui_->Finished();
        return result_;
    }

private:
    void Work() {
        if (request_.from.empty()) {
            Fail(EINVAL, "No file was named.");
            return;
        }
        switch (request_.func) {
            case FO_COPY:
            case FO_MOVE:
                Transfer();
                break;
            case FO_DELETE:
                Delete();
                break;
            case FO_RENAME:
                Rename();
                break;
            default:
                Fail(EINVAL, "Unknown file operation.");
        }
    }

    // False asks for a cancel. A silent run, or one without a UI, cannot be cancelled this way.
    bool Report(std::uint64_t done, std::uint64_t total) {
        if (silent_ || !ui_) return true;
        return ui_->Progress({request_.title, current_, done, total});
    }

    // Only the first error stays in the result, but each one is shown unless FOF_NOERRORUI is set.
    FileOperationResult& Fail(int error, const std::string& text) {
        if (!result_.error) {
            result_.error = error;
            result_.errorText = text;
        }
        if (ui_ && !(request_.flags & FOF_NOERRORUI)) ui_->ShowError(text);
        return result_;
    }

    // ECANCELED from a file primitive is the user's own stop, so it becomes a cancel and no error
    // is shown.
    void FailOn(int error, const char* verb, const std::string& path) {
        if (error == ECANCELED) {
            Cancel();
            return;
        }
        Fail(error,
             StrFormat("Cannot %s %s: %s", verb, DisplayName(path).c_str(), std::strerror(error)));
    }

    // An earlier real error is not overwritten by ECANCELED. The stop flag is read between sources
    // and ends the loop there.
    void Cancel() {
        result_.aborted = true;
        if (!result_.error) {
            result_.error = ECANCELED;
            result_.errorText = std::strerror(ECANCELED);
        }
        stop_ = true;
    }

    // The targets of a copy or move, one per source; empty when the request is wrong.
    std::vector<std::string> Targets() {
        const auto& from = request_.from;
        const auto& to = request_.to;
        std::vector<std::string> targets;
        // The flag counts only with more than one destination; with a single one the folder rules
        // below apply. Pairs are matched by position, so unequal counts refuse the whole request.
        if (request_.flags & FOF_MULTIDESTFILES && to.size() > 1) {
            if (to.size() != from.size()) return {};
            for (const auto& t : to) targets.push_back(NormalizePath(t));
            return targets;
        }
        if (to.empty() || to[0].empty()) return {};
        const std::string folder = NormalizePath(to[0]);
        // With one source, a destination that is not a folder is the new name itself: "/a/x" to
        // "/b" becomes "/b/x" if the folder "/b" exists, else "/b". Several sources need a folder,
        // which is made if missing.
        if (!IsFolder(folder)) {
            if (from.size() == 1) return {folder};
            if (EnsureFolder(folder)) return {};
        }
        for (const auto& f : from) targets.push_back(JoinPath(folder, PathName(NormalizePath(f))));
        return targets;
    }

    // Makes the parents first: for "/a/b/c" with only "/a" present, the calls go up to "/a", then
    // make "/a/b" and "/a/b/c".
    int EnsureFolder(const std::string& folder) {
        if (IsFolder(folder) || folder == "/") return 0;
        if (const int e = EnsureFolder(std::string(PathFolder(folder)))) return e;
        return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
    }

    void Transfer() {
        const bool move = request_.func == FO_MOVE;
        const std::vector<std::string> targets = Targets();
        if (targets.empty()) {
            Fail(EINVAL, "The destination is missing or cannot be made.");
            return;
        }
        // The sizes are added up before the first transfer so that progress has a fixed total, and
        // the report of 0 lets the user cancel before any file is copied.
        std::uint64_t total = 0;
        for (const auto& f : request_.from) total += TreeSize(f);
        progress_.SetTotal(total);
        if (!Report(0, total)) {
            Cancel();
            return;
        }
        for (std::size_t i = 0; i < request_.from.size() && !stop_; ++i) {
            TransferOne(NormalizePath(request_.from[i]), targets[i], move);
        }
    }

    void TransferOne(const std::string& source, std::string target, bool move) {
        const char* verb = move ? "move" : "copy";
        current_ = source;
        struct stat st;
        if (!Exists(source, &st)) {
            FailOn(errno, verb, source);
            return;
        }
        // Only a move takes the source away, so a protected path may still be copied.
        if (move && IsProtectedPath(source)) {
            FailOn(EPERM, verb, source);
            return;
        }
        // A copy onto itself goes on and gets a "Copy of" name below; for a move there would be
        // nothing to do.
        if (source == target && move) {
            Fail(EINVAL, StrFormat("Cannot move %s: the source and the destination are the same.",
                                   DisplayName(source).c_str()));
            return;
        }
        // A folder copied into itself would keep meeting its own output. The second test catches
        // detours through links: if "/l" points to "/a", the target "/l/a" is really "/a/a". Equal
        // paths are let through for the "Copy of" case.
        if (S_ISDIR(st.st_mode) && source != target &&
            (IsWithin(target, source) || IsWithin(ResolvedPath(target), ResolvedPath(source)))) {
            Fail(EINVAL, StrFormat("Cannot %s %s: the destination lies inside the source.", verb,
                                   DisplayName(source).c_str()));
            return;
        }
        bool replace = false;
        if (Exists(target)) {
            if (source == target || (request_.flags & FOF_RENAMEONCOLLISION)) {
                target = CollisionFreeName(target);
            } else {
                switch (AskReplace(target)) {
                    case FileOperationUi::Answer::kCancel:
                        Cancel();
                        return;
                    case FileOperationUi::Answer::kNo:
                        // A "no" skips this source only; the rest still run, though the result
                        // says aborted.
                        result_.aborted = true;
                        return;
                    default:
                        break;
                }
                // Only a file can replace a file. When either side is a folder, or the target is a
                // link to one, the answer is EEXIST even after a "yes"; folders are not merged.
                struct stat existing;
                if (S_ISDIR(st.st_mode) || (::stat(target.c_str(), &existing) == 0 &&
                                            S_ISDIR(existing.st_mode))) {
                    FailOn(EEXIST, verb, source);
                    return;
                }
                replace = true;
            }
        }
        int e = 0;
        if (replace) {
            e = move ? ReplaceByMove(source, target) : CopyOneFile(source, target, &progress_, true);
        } else {
            e = move ? MovePath(source, target, &progress_) : CopyTree(source, target, &progress_);
        }
        if (e) {
            FailOn(e, verb, source);
            return;
        }
        // Records the final name, which may be a collision-free one, for the name mappings.
        result_.created.push_back({source, target});
        // A cancel can arrive although this item was finished; it is recorded first and then the
        // run stops.
        if (progress_.Cancelled()) Cancel();
    }

    // The source is deleted only after the copy has succeeded, so a failed copy leaves it in
    // place. If the delete fails, both files exist and its error is returned.
    int ReplaceByMove(const std::string& source, const std::string& target) {
        if (IsProtectedPath(target)) return EPERM;
        if (const int e = CopyOneFile(source, target, &progress_, true)) return e;
        return DeletePath(source);
    }

    // An earlier "yes to all" or FOF_NOCONFIRMATION is looked at before the UI, so the flag allows
    // replacing even when there is no UI.
    FileOperationUi::Answer AskReplace(const std::string& target) {
        if (replaceAll_ || (request_.flags & FOF_NOCONFIRMATION))
            return FileOperationUi::Answer::kYes;
        // Without windows to ask in, nothing is replaced.
        if (!ui_) return FileOperationUi::Answer::kNo;
        const auto answer = ui_->ConfirmReplace(target);
        if (answer == FileOperationUi::Answer::kYesToAll) replaceAll_ = true;
        return answer;
    }

    void Delete() {
        const bool toTrash = request_.flags & FOF_ALLOWUNDO;
        std::vector<std::string> paths;
        for (const auto& f : request_.from) paths.push_back(NormalizePath(f));
        // One question covers the whole list, and a refusal counts as a cancel before anything is
        // deleted.
        if (ui_ && !(request_.flags & FOF_NOCONFIRMATION) && !ui_->ConfirmDelete(paths, toTrash)) {
            Cancel();
            return;
        }
        // Progress counts paths here, where a transfer counts bytes.
        progress_.SetTotal(paths.size());
        for (const auto& path : paths) {
            if (stop_) break;
            current_ = path;
            if (!Exists(path)) {
                FailOn(errno, "delete", path);
                continue;
            }
            if (IsProtectedPath(path)) {
                FailOn(EPERM, "delete", path);
                continue;
            }
            if (toTrash) {
                std::string trashed;
                const int e = MoveToTrash(path, &trashed);
                if (e == 0) {
                    result_.created.push_back({path, trashed});
                } else if (e == EXDEV) {
                    // No trash on that volume: only for good, and only when the user agrees.
                    if (!ui_ || (!(request_.flags & FOF_NOCONFIRMATION) &&
                                 !ui_->ConfirmDeleteForGood(path))) {
                        // The path stays where it is and the next one is tried. Without a UI this
                        // holds even with FOF_NOCONFIRMATION.
                        result_.aborted = true;
                        continue;
                    }
                    if (const int d = DeletePath(path)) FailOn(d, "delete", path);
                } else {
                    FailOn(e, "move to the trash", path);
                }
            } else if (const int e = DeletePath(path)) {
                FailOn(e, "delete", path);
            }
            if (!progress_.Add(1)) Cancel();
        }
    }

    void Rename() {
        if (request_.from.size() != 1 || request_.to.size() != 1 || request_.to[0].empty()) {
            Fail(EINVAL, "A rename needs one name and one new name.");
            return;
        }
        const std::string source = NormalizePath(request_.from[0]);
        std::string target = request_.to[0];
        // A bare name stays in the source's folder: "/a/x" renamed to "y" gives "/a/y". A new name
        // with a slash is taken as a path of its own.
        if (target.find('/') == std::string::npos) target = JoinPath(PathFolder(source), target);
        target = NormalizePath(target);
        current_ = source;
        if (IsProtectedPath(source)) {
            FailOn(EPERM, "rename", source);
            return;
        }
        if (const int e = RenameNoReplace(source, target)) {
            FailOn(e, "rename", source);
            return;
        }
        result_.created.push_back({source, target});
    }

    const FileOperationRequest& request_;
    FileOperationUi* ui_;
    bool silent_;
    TransferProgress progress_;
    FileOperationResult result_;
    // The source in hand, shown with each progress report; still empty at the first report of a
    // transfer.
    std::string current_;
    // Set by "yes to all" and kept for the rest of this request only.
    bool replaceAll_ = false;
    bool stop_ = false;
};

}  // namespace

// The previous UI is returned so that a caller can put it back; null leaves operations without
// one.
FileOperationUi* SetFileOperationUi(FileOperationUi* ui) {
    FileOperationUi* previous = g_ui;
    g_ui = ui;
    return previous;
}

// For "x.txt" it tries "Copy of x.txt", then "Copy (2) of x.txt" and so on, until a name is free.
// A dangling link counts as taken.
std::string CollisionFreeName(const std::string& path) {
    const std::string folder(PathFolder(path));
    const std::string name(PathName(path));
    for (unsigned n = 1;; ++n) {
        const std::string candidate =
            JoinPath(folder, n == 1 ? "Copy of " + name : StrFormat("Copy (%u) of %s", n, name.c_str()));
        if (!Exists(candidate)) return candidate;
    }
}

FileOperationResult RunFileOperation(const FileOperationRequest& request) {
    return Operation(request).Run();
}

const std::vector<FileOperationName>* NameMappingsOf(LPVOID mappings) {
    return static_cast<const std::vector<FileOperationName>*>(mappings);
}

}  // namespace kovanta

int SHFileOperation(LPSHFILEOPSTRUCT op) {
    if (!op) return EINVAL;
    kovanta::FileOperationRequest request;
    request.func = op->wFunc;
    request.from = kovanta::SplitList(op->pFrom);
    // pTo is not read for a delete, so callers may leave it unset.
    if (op->wFunc != FO_DELETE) request.to = kovanta::SplitList(op->pTo);
    request.flags = op->fFlags;
    if (op->lpszProgressTitle) request.title = op->lpszProgressTitle;
    kovanta::FileOperationResult result = kovanta::RunFileOperation(request);
    op->fAnyOperationsAborted = result.aborted ? TRUE : FALSE;
    op->hNameMappings = nullptr;
    // The caller owns this vector and gives it back through SHFreeNameMappings. It is made even
    // when the operation failed or created nothing, so it may be empty.
    if (op->fFlags & FOF_WANTMAPPINGHANDLE)
        op->hNameMappings = new std::vector<kovanta::FileOperationName>(std::move(result.created));
    return result.error;
}

// The cast must name the type allocated in SHFileOperation. Null is allowed, as delete then does
// nothing.
void SHFreeNameMappings(LPVOID mappings) {
    delete static_cast<std::vector<kovanta::FileOperationName>*>(mappings);
}
