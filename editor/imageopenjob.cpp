#include "editor/imageopenjob.h"

#include <algorithm>
#include <exception>
#include <new>

#include "imaging/error.h"
#include "imaging/geometry.h"

namespace kovanta::editor {

namespace img = kovanta::imaging;

ImageOpenJob::ImageOpenJob(std::string path, int firstSide, std::function<void()> wake)
    : path_(std::move(path)), firstSide_(firstSide), wake_(std::move(wake)) {
    thread_ = std::thread([this] { Run(); });
}

ImageOpenJob::~ImageOpenJob() {
    Stop();
    thread_.join();
}

void ImageOpenJob::Stop() {
    stop_.store(true);
}

std::shared_ptr<const img::Bitmap> ImageOpenJob::FirstPicture() const {
    std::lock_guard<std::mutex> guard(lock_);
    return first_;
}

DecodedImage ImageOpenJob::Take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::move(result_);
}

void ImageOpenJob::Run() {
    // The reduced picture only pays where the file has several times the pixels it shows.
    if (firstSide_ > 0) {
        try {
            const img::FileInfo info = img::ReadFileInfo(path_);
            if (std::max(info.width, info.height) >= 3 * firstSide_ &&
                info.width <= kMaxEditorSide && info.height <= kMaxEditorSide) {
                img::ThumbnailOptions options;
                options.width = options.height = firstSide_;
                options.stop = [this] { return stop_.load(); };
                auto first = std::make_shared<img::Bitmap>(img::LoadThumbnail(path_, options));
                img::Reorient(*first);
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    first_ = std::move(first);
                }
                if (wake_) wake_();
            }
        } catch (const std::exception&) {
            // No reduced picture (the file is not read, or there is no memory for it): the
            // whole one tells what is wrong with the file.
        }
    }
    DecodedImage whole;
    try {
        whole = EditorImage::Decode(path_, &stop_);
    } catch (const std::exception&) {
        // No exception may leave the thread: told as the decoder's want of memory (the decode
        // answers every failure of its own).
        whole = DecodedImage{};
        whole.outcome = {LoadFailure::kLoad, img::kErrorNoMemory};
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        result_ = std::move(whole);
    }
    done_.store(true);
    if (wake_) wake_();
}

}  // namespace kovanta::editor
