// The TS recording, the event recording and the alarm pin.
#include <sys/resource.h>

#include <csignal>

#include "platform/digital_io.h"
#include "platform/utf16.h"
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::SizeIs;

// A tick of it is just more than the least that the engine reads from the board.
constexpr size_t kPacketsPerTick = 3200;
constexpr size_t kTickSize = kPacketsPerTick * kPacketSize;
// Two ticks' packets to the second make a tick half a second long, so the 6500 ms of stream in
// EventRecording outlast its 12 ticks.
constexpr uint32_t kLiveBitRate = 2 * kPacketsPerTick * kPacketBits;

// As good as a full disk: no file of the process grows beyond `size`.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process. Ignored, it leaves a write beyond the limit to fail
    // with EFBIG, which the engine then has to report.
    explicit FileSizeLimit(rlim_t size) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Only the soft limit goes down: a process without privileges could not raise a lowered
        // hard limit again.
        const rlimit limit{size, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes before the handler comes back, or a write in between could still raise a
    // signal that ends the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*handler_)(int);
};

// The whole packets of `stream` from its start, and nothing else.
bool IsWholePacketsOf(ByteSpan file, ByteSpan stream) {
    // An empty file would pass for a prefix of any stream, so it is ruled out. The size is
    // compared before first(), which must not reach beyond the span.
    return !file.empty() && file.size() % kPacketSize == 0 && file.size() <= stream.size() &&
           std::ranges::equal(file, stream.first(file.size()));
}

std::vector<int> RecordEvents(EngineDriver& engine) {
    std::vector<int> states;
    for (const _EventLogUnit_t& event : engine.host.Events(EV_TS_RECORD)) {
        states.push_back(event.p1);
    }
    return states;
}

TEST(TsRecording, EqualsItsSourceAndNeverOverwrites) {
    const Bytes stream = Multiplex{.length = 1700ms}.Build();
    EngineDriver engine;
    engine.Configure([](_QUELDO_CONFIG_t& config) {
        // The only dot is in the folder's name, so a suffix placed by the last dot of the whole
        // path would end up in the folder.
        ASSERT_TRUE(SetFieldText(config.record.sz_TsRecordPath, "v1.2/cap"));
    });
    // The recording holds 188 bytes of each packet whatever the file's packet size, so both runs
    // must give the same bytes. Record() toggles, so the second pass also relies on the first
    // run's end having switched the recording off.
    for (const size_t packetSize : {188, 208}) {
        engine.api->Record();
        engine.Analyse(WithPacketSize(stream, packetSize));
        EXPECT_TRUE(ReadFile("v1.2/cap" + engine.api->Get_Status()->sz_RecordSuffix) == stream);
        EXPECT_EQ(engine.api->Get_Status()->s8_RecordLength, std::ssize(stream));
        EXPECT_EQ(engine.api->Get_Config()->record.s4_TsRecord, 0);
    }
    EXPECT_THAT(engine.folder.Find("cap_"), SizeIs(2));
    EXPECT_THAT(RecordEvents(engine),
                ElementsAre(kRecordStarted, kRecordStopped, kRecordStarted, kRecordStopped));
    // Where the file ended, as the stop of the run.
    const std::string end =
        "00:01 (" + std::to_string(WithPacketSize(stream, 208).size()) + ") \tSystem \tNormal \t";
    // The position counts the bytes of the file as read, 208 to a packet, not those recorded.
    EXPECT_THAT(engine.LogText(), testing::EndsWith(end + "Stop\r\n" + end + "TS Record Stop\r\n"));
}

TEST(TsRecording, EndsAtItsLimitsOrWhenItIsSwitchedOff) {
    EngineDriver engine("board type=7 input=test-signal");
    // Returns the ticks until the recording ends by itself. A limit that never takes effect gives
    // 200 and a failed expectation instead of an endless loop.
    const auto ticksOf = [&](const std::function<void(_QUELDO_RECORD_Config_t&)>& limit) {
        engine.Configure([&](_QUELDO_CONFIG_t& config) { limit(config.record); });
        engine.api->Record();
        int ticks = 0;
        for (; engine.api->Get_Config()->record.s4_TsRecord == 1 && ticks < 200; ++ticks) {
            engine.Tick();
        }
        return ticks;
    };
    ASSERT_EQ(engine.api->Play(), 0U);
    EXPECT_EQ(ticksOf([](auto& record) { record.s4_TsRecordSizeLimitOn = 1, record.u2_TsRecordMaxMiB = 3; }),
              3);
    // The configuration carries over from the call before, so the size limit has to be switched
    // off here or it would end this recording first.
    EXPECT_EQ(
        ticksOf([](auto& record) { record.s4_TsRecordSizeLimitOn = 0, record.s4_TsRecordTimeLimitOn = 1; }),
        121);
    for (int press = 0; press < 2; ++press) {
        engine.api->Record();
        engine.Tick();
    }
    EXPECT_THAT(RecordEvents(engine), SizeIs(6));
    EXPECT_THAT(engine.folder.Find("Record_"), SizeIs(3));
}

TEST(TsRecording, ThatCannotBeWrittenEndsAndSaysSoOnce) {
    EngineDriver engine;
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogEnable = 1; });
    engine.Choose(Multiplex().Build());
    engine.api->Record();
    {
        // 300,001 is 1595 packets and 141 bytes, so the limit falls inside a packet and the file
        // may keep at most 299,860 bytes.
        const FileSizeLimit full(300'001);
        engine.PlayToEnd();
    }
    EXPECT_THAT(engine.host.TakeMessages(), ElementsAre(HasSubstr("Cannot write the recording out/Record_")));
    EXPECT_TRUE(IsWholePacketsOf(ReadFile(engine.folder.Find("Record_").at(0)), ReadFile("stream.ts")));
    EXPECT_THAT(engine.LogText(), HasSubstr("\tSystem \tError \tTS Record Stop : Cannot Write\r\n"));

    engine.Configure([](_QUELDO_CONFIG_t& config) {
        ASSERT_TRUE(SetFieldText(config.record.sz_TsRecordPath, "input.ts/x.ts"));
    });
    engine.api->Record();
    engine.PlayToEnd();
    EXPECT_THAT(engine.host.TakeMessages(), SizeIs(1));
    // The second recording fails before it starts, hence a kRecordFailed without a kRecordStarted.
    EXPECT_THAT(RecordEvents(engine), ElementsAre(kRecordStarted, kRecordFailed, kRecordFailed));
}

class PinRecorder final : public DigitalIo {
public:
    std::unique_ptr<DigitalPort> Open(uint32_t device) override {
        return std::make_unique<OpenPort>(*this, device);
    }

    // Starts at -1, which is neither level, so a pin that was never set shows. Atomic, so that it
    // may be set on another thread than the one that reads it.
    std::atomic<int> alarmLevel = -1;

private:
    struct OpenPort final : DigitalPort {
        OpenPort(PinRecorder& owner, uint32_t openDevice) : recorder(owner), device(openDevice) {}
        bool SetDirection(int /*pin*/, int /*direction*/) override { return true; }
        bool SetLevel(int pin, int level) override {
            if (device == 0x0A02 && pin == 7) recorder.alarmLevel = level;
            return true;
        }

        PinRecorder& recorder;
        uint32_t device;
    };

    Replacement<DigitalIo> inForce_{*this};
};

class EventRecording : public testing::Test {
protected:
    // Plays buffers 1 to 12, of which those in `alarmed` hold an error, and returns the pin's level after
    // each.
    std::string Play(const std::vector<size_t>& alarmed, const char* path = "out/Event.ts",
                     std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        stream = Multiplex{.standard = Standard::Atsc, .length = 6500ms, .bitRate = kLiveBitRate}.Build();
        const auto nulls = FindPackets(stream, kNullPid);
        for (const size_t buffer : alarmed) {
            // Aims at the middle of the buffer: for buffer 5 the first null packet from index
            // 14,400 on, within packets 12,800 to 15,999. Marking a null packet leaves the tables
            // intact.
            SetTransportError(
                stream, *std::ranges::lower_bound(nulls, buffer * kPacketsPerTick - kPacketsPerTick / 2));
        }
        engine.emplace("board type=7 input=input.ts", stream);
        engine->Configure([&](_QUELDO_CONFIG_t& config) {
            config.record.s4_EventRecordEnable = 1;
            config.record.u1_EventRecordSeconds = 2;
            config.record.u2_EventRecordMaxFiles = 1;
            ASSERT_TRUE(SetFieldText(config.record.sz_EventRecordPath, path));
            config.record.s4_LogEnable = 1;
        });
        std::optional<FileSizeLimit> full;
        if (fileSizeLimit) full.emplace(*fileSizeLimit);
        EXPECT_EQ(engine->api->Play(), 0U);
        std::string levels;
        for (int buffer = 1; buffer <= 12; ++buffer) {
            engine->Tick();
            levels += std::to_string(pins.alarmLevel);
        }
        engine->api->Stop();
        // The pin is at 0 during an alarm and at 1 otherwise. After an alarm in buffer 12 it is
        // Stop that has to bring it back to 1.
        EXPECT_EQ(pins.alarmLevel, 1);
        return levels;
    }

    Bytes Buffers(size_t first, size_t last) const {
        // Buffers count from 1 and both ends are included: Buffers(3, 8) starts behind the first
        // two ticks, at byte 1,203,200.
        return {&stream[(first - 1) * kTickSize], &stream[last * kTickSize]};
    }
    Bytes EventFile() { return ReadFile(engine->folder.Find("Event_").at(0)); }

    Bytes stream;
    // Declared before the engine, so that it is there before the engine is made and is destroyed
    // after it.
    PinRecorder pins;
    std::optional<EngineDriver> engine;
};

TEST_F(EventRecording, HoldsTheBuffersBeforeAndDuringTheAlarms) {
    EXPECT_EQ(Play({5, 6, 7, 8, 12}), "111100001110");
    EXPECT_THAT(engine->folder.Find("Event_"), SizeIs(1));
    // Buffers 3 and 4 precede the first alarm. The alarm in buffer 12 still moves the pin but
    // reaches no file: buffers 5 to 8 already make up the 2 seconds, and only one file is allowed.
    EXPECT_TRUE(EventFile() == Buffers(3, 8));
    EXPECT_THAT(engine->host.Events(EV_EVENT_RECORD), ElementsAre(Field(&_EventLogUnit_t::p1, 1)));
}

TEST_F(EventRecording, LeavesOutTheQuietBuffersBetweenAlarms) {
    Play({5, 10});
    EXPECT_TRUE(EventFile() == Join({Buffers(3, 5), Buffers(10, 10)}));
}

TEST_F(EventRecording, ThatCannotBeWrittenEndsOnAWholePacketAndSaysWhy) {
    // The limit is 5319 packets and 29 bytes, which falls within buffer 4, so writing already
    // fails in what precedes the first alarm.
    Play({5, 6}, "out/Event.ts", 1'000'001);
    EXPECT_TRUE(IsWholePacketsOf(EventFile(), Buffers(3, 6)));
    EXPECT_THAT(engine->host.Events(EV_EVENT_RECORD),
                ElementsAre(Field(&_EventLogUnit_t::p3, kRecordFailed)));
    EXPECT_THAT(engine->LogText(),
                HasSubstr("\tSystem \tError \tEvent Record Stop : Cannot Write (1/1)\r\n"));
}

TEST(LogFile, ThatCannotBeWrittenEndsOnAWholeLine) {
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    engine.Choose(Multiplex{.length = 2s}.Build());
    {
        const FileSizeLimit full(1001);
        engine.PlayToEnd();
    }
    EXPECT_THAT(engine.host.TakeMessages(), ElementsAre(HasSubstr("Cannot write the log out/Log_")));
    const Bytes file = ReadFile(engine.folder.Find("Log_").at(0));
    EXPECT_LT(file.size(), 1001U);
    EXPECT_THAT(engine.LogText(),
                AllOf(testing::StartsWith("Strevan Log Data\r\n"), testing::EndsWith("\r\n")));
}

TEST_F(EventRecording, ThatCannotBeWrittenSaysSoOnce) {
    Play({5, 6}, "input.ts/Event.ts");
    EXPECT_THAT(engine->host.TakeMessages(), ElementsAre(HasSubstr("Cannot write the event recording")));
}

}  // namespace
}  // namespace strevan::test
