// ImageOpenJob: opens a picture on a thread of its own, so that the editor's window stays live
// (paints, menus, closing) while a large photo decodes. Its run, on the job's thread: first a
// reduced picture where the file holds many more pixels than a screen shows (a JPEG decodes
// that at a fraction of its size, far quicker than the whole), then the whole picture. Its
// finish, on the user-interface thread: the caller takes the whole picture once it is all
// there; the reduced one is only ever shown, never edited or saved.
//
// `wake` is called on the job's thread after each of the two steps and may only post to the
// user-interface thread. Stopping is cooperative: the decoder polls the stop flag between bands
// of rows, and the destructor stops the job and joins its thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "editor/editorimage.h"

namespace kovanta::editor {

class ImageOpenJob {
public:
    // `firstSide`: the reduced picture fits a square of that side (0: none is made).
    ImageOpenJob(std::string path, int firstSide, std::function<void()> wake);
    ~ImageOpenJob();
    ImageOpenJob(const ImageOpenJob&) = delete;
    ImageOpenJob& operator=(const ImageOpenJob&) = delete;

    // Asks the decoder to end; the job is done soon after, with a failed outcome.
    void Stop();
    bool IsDone() const { return done_.load(); }
    // The reduced picture, turned upright, once made; null before and when none is made.
    std::shared_ptr<const kovanta::imaging::Bitmap> FirstPicture() const;
    // The whole picture or why it failed; once, after IsDone.
    DecodedImage Take();

private:
    void Run();

    const std::string path_;
    const int firstSide_;
    std::function<void()> wake_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    mutable std::mutex lock_;
    std::shared_ptr<const kovanta::imaging::Bitmap> first_;
    DecodedImage result_;
    std::thread thread_;
};

}  // namespace kovanta::editor
