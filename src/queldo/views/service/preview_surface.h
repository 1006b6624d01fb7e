// Paints what the player shows: a picture with its subtitles, or the wave of a radio program.
#pragma once

#include <QWidget>
#include <atomic>
#include <mutex>
#include <optional>
#include <variant>

#include "queldo/player/picture.h"
#include "queldo/tools/task_queue.h"

namespace strevan {

class PreviewSurface : public QWidget {
public:
    // Empty while no player runs.
    using Content = std::variant<std::monostate, Picture, Wave>;

    PreviewSurface();

    // Any thread may call these two. Content that is replaced before it was painted is skipped.
    void Show(Content content);
    PixelSize SizeInPixels() const { return sizeInPixels_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeContent();

    // As it was last painted, which follows a move to a screen of another density too.
    std::atomic<PixelSize> sizeInPixels_;
    std::mutex mutex_;
    std::optional<Content> next_;
    Content content_;
    TaskQueue guiThread_;
};

}  // namespace strevan
