#include "queldo_control/engine.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/number_text.h"
#include "platform/utf16.h"
#include "queldo_control/config/adapter_choice.h"
#include "queldo_control/config/config_file.h"
#include "queldo_control/config/defaults.h"
#include "queldo_control/input/board_source.h"
#include "queldo_control/input/file_source.h"
#include "queldo_control/input/ip_source.h"

namespace strevan {
namespace {

std::vector<std::string> NamesOf(const std::vector<CaptureAdapter>& adapters) {
    std::vector<std::string> names(adapters.size());
    std::ranges::transform(adapters, names.begin(), &CaptureAdapter::name);
    return names;
}

}  // namespace

Engine::Engine(EngineHost* host) : shared_(host), adapters_(ListCaptureAdapters()) {
    _QUELDO_STATUS_t status;
    board_.emplace(status, [this] { Lock()->log.Log(EV_FATAL_DEVICE_REMOVED); });
    for (const CaptureAdapter& adapter : adapters_) {
        status.sz_AdapterName.push_back(adapter.description);
    }
    Lock()->status = status;
}

Engine::~Engine() {
    Stop();
    const auto state = Lock();
    const BoardVariant variant = state->status.hardware.s4_BoardVariant;
    MarkAdapter(state->config, NamesOf(adapters_));
    // Otherwise the changes would be lost without a word, and the next start would say "default load".
    if (const std::error_code error = SaveConfig(state->config, variant)) {
        state->log.Tell(SaveFailureText(variant, error));
    }
}

bool Engine::Boot() {
    bool isSaved = true;
    {
        const auto state = Lock();
        const BoardVariant variant = state->status.hardware.s4_BoardVariant;
        const auto loaded = LoadConfig(variant);
        state->config = loaded ? *loaded : DefaultConfig();
        const std::vector<std::string> adapters = NamesOf(adapters_);
        if (loaded && FindMarkedAdapter(state->config, adapters) == AdapterChoice::Gone &&
            state->config.s4_InputPort == _QUELDO_INPUT_PORT_e::Ip) {
            state->log.Tell("The capture adapter of the settings is gone. Choose another under IP-In.");
        }
        if (!loaded) {
            MarkAdapter(state->config, adapters);
            const std::error_code error = SaveConfig(state->config, variant);
            isSaved = !error;
            state->log.Tell("Configuration Failed :: default load");
            if (error) state->log.Tell(SaveFailureText(variant, error));
        }
        state->pins.Init();
    }
    ConfigureBoard({true, true, true, true});
    return isSaved;
}

bool Engine::Play() {
    if (run_ && run_->Resume()) return true;
    if (!IsIdle()) return false;
    const _QUELDO_CONFIG_t config = Lock()->config;
    std::unique_ptr<Source> source = config.IsFileInput()                              ? OpenFile(config)
                                     : config.s4_InputPort == _QUELDO_INPUT_PORT_e::Ip ? OpenIp(config)
                                                                                       : OpenBoard(config);
    if (source) run_.emplace(std::move(source), shared_, playback_);
    return run_.has_value();
}

bool Engine::Pause() {
    const bool isFile = Lock()->config.IsFileInput();
    return isFile && run_ && run_->Pause();
}

void Engine::Stop() {
    run_.reset();
    Lock()->config.record.s4_TsRecord = 0;
}

bool Engine::IsIdle() {
    if (Lock()->status.s4_RunState != RunState::Stopped) return false;
    run_.reset();
    return true;
}

bool Engine::ChooseFile(const std::filesystem::path& path) {
    QueldoText pathText;
    if (!SetFieldText(pathText, path.string())) return false;
    const auto file = InputFile::Open(path);
    if (!file) return false;
    const FileFormat format = ProbeFile(*file);
    filePath_ = path;
    filePacketSize_ = format.packetSize;
    startPosition_ = 0;

    const auto state = Lock();
    state->config.sz_FilePath = pathText;
    state->config.u4_FileBitrate = format.bitRate;
    state->status.s8_FilePos = state->status.s8_FileReadPos = 0;
    state->status.s8_FileLength = file->Length();
    return true;
}

void Engine::SetStartPosition(int64_t position) {
    Lock()->status.s8_FilePos = startPosition_ = position;
}

void Engine::ConfigureBoard(FrontEnd::Steps steps) {
    const _QUELDO_CONFIG_t config = Lock()->config;
    board_->Configure(config, steps, OutputRate(config));
}

std::unique_ptr<Source> Engine::OpenFile(const _QUELDO_CONFIG_t& config) {
    if (config.u4_FileBitrate == 0) return nullptr;
    // The window says that the input cannot be opened.
    auto file = InputFile::Open(filePath_);
    if (!file) return nullptr;
    if (file->Length() < ShortestFile(filePacketSize_)) {
        Lock()->log.Tell(fmt::format("Cannot play {}: its {} bytes hold fewer than five packets",
                                     filePath_.string(), WithThousands(file->Length())));
        return nullptr;
    }
    if (config.IsFileAtRealTime() && !StartPump(config)) return nullptr;
    // The start position holds for one run.
    const int64_t position = std::exchange(startPosition_, 0);
    {
        const auto state = Lock();
        state->status.s8_FilePos = state->status.s8_FileReadPos = position;
        state->status.s8_FileLength = file->Length();
    }
    const FileFormat format{filePacketSize_, config.u4_FileBitrate};
    if (config.IsFileAtMax())
        return std::make_unique<FileSource>(std::move(*file), format, position, shared_);
    return std::make_unique<PacedFileSource>(std::move(*file), format, position, shared_, config, *board_);
}

std::unique_ptr<Source> Engine::OpenIp(const _QUELDO_CONFIG_t& config) {
    try {
        if (config.u1_IP_DeviceNum >= adapters_.size())
            throw CaptureError("Cannot capture: there is no such adapter");
        auto source = std::make_unique<IpSource>(
            UdpEndpoint{adapters_[config.u1_IP_DeviceNum].name, config.u1_IP_DestAddr, config.u2_IP_DestPort},
            shared_);
        const auto state = Lock();
        state->status.st_IpStart = state->status.st_IpLastRead = LocalNow();
        state->status.u4_IpRxRate = 0;
        return source;
    } catch (const CaptureError& error) {
        Lock()->log.Tell(error.what());
        return nullptr;
    }
}

std::unique_ptr<Source> Engine::OpenBoard(const _QUELDO_CONFIG_t& config) {
    if (!StartPump(config)) return nullptr;
    return std::make_unique<BoardSource>(*board_, shared_, config.s4_InputPort == _QUELDO_INPUT_PORT_e::Rf);
}

bool Engine::StartPump(const _QUELDO_CONFIG_t& config) {
    const bool isRunning = board_->StartPump(config, OutputRate(config));
    const auto state = Lock();
    state->status.st_DeviceStart = state->status.st_DeviceLastRead = LocalNow();
    return isRunning;
}

uint32_t Engine::OutputRate(const _QUELDO_CONFIG_t& config) const {
    return PacketRate({filePacketSize_, config.u4_FileBitrate});
}

}  // namespace strevan
