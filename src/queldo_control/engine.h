// The engine's life: its boot, the choice of the input, and its runs.
#pragma once

#include "queldo_control/input/file_probe.h"
#include "queldo_control/input/front_end.h"
#include "queldo_control/input/udp_capture.h"
#include "queldo_control/run.h"

namespace strevan {

// For the owner's thread, but for the three accessors and ConfigureBoard.
class Engine {
public:
    // Opens the board and lists the capture adapters.
    explicit Engine(EngineHost* host);
    ~Engine();

    // Loads the configuration, or saves the defaults in its place; returns false when that fails too.
    bool Boot();

    bool Play();
    bool Pause();
    void Stop();
    // Also when the run has ended by itself.
    bool IsIdle();

    bool ChooseFile(const std::filesystem::path& path);
    void SetStartPosition(int64_t position);
    void ConfigureBoard(FrontEnd::Steps steps);

    SharedState::Access Lock() { return shared_.Lock(); }
    SharedState::Access Read() { return shared_.Read(); }
    void CopySettings(_QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status) const {
        shared_.CopySettings(config, status);
    }
    FrontEnd& Board() { return *board_; }
    PlaybackFeed& Playback() { return playback_; }

private:
    // Each gives null when the input cannot be opened.
    std::unique_ptr<Source> OpenFile(const _QUELDO_CONFIG_t& config);
    std::unique_ptr<Source> OpenIp(const _QUELDO_CONFIG_t& config);
    std::unique_ptr<Source> OpenBoard(const _QUELDO_CONFIG_t& config);
    bool StartPump(const _QUELDO_CONFIG_t& config);
    uint32_t OutputRate(const _QUELDO_CONFIG_t& config) const;

    SharedState shared_;
    std::optional<FrontEnd> board_;
    PlaybackFeed playback_;
    std::vector<CaptureAdapter> adapters_;

    std::filesystem::path filePath_;
    std::atomic<size_t> filePacketSize_ = kPacketSize;
    int64_t startPosition_ = 0;

    std::optional<Run> run_;
};

}  // namespace strevan
