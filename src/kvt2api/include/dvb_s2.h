// DVB-S2 mode adaptation (EN 302 307, 5.1 and 5.2): one transport stream into normal baseband frames.
// The board adds the forward error correction and the physical layer.
#pragma once

#include <array>
#include <fstream>
#include <vector>

#include "kvt_path.h"
#include "modulator_types.h"

// Bits in a symbol.
enum _DVBS2_MAPPING_e : int32_t { DVBS2_QPSK = 2, DVBS2_8PSK, DVBS2_16APSK, DVBS2_32APSK };
using _DVBS2_LDPC_e = KVT_DVB_S2_CodeRate_e;
using _DVBS2_RO_e = KVT_DVB_S2_Alpha_e;

// By default that of a single transport stream with constant coding and modulation.
struct _DVBS2_BBHEADER_t {
    uint32_t u4_TsGs = 3;
    uint32_t u4_SisMis = 1;
    uint32_t u4_CcmAcm = 1;
    uint32_t u4_Issyi = 0;
    uint32_t u4_Npd = 0;
    uint32_t u4_Ro = 0;
    uint8_t u1_Matype2 = 0;
    uint16_t u2_Upl = 1504;
    uint16_t u2_Dfl = 0;
    uint8_t u1_Sync = 0x47;
    uint16_t u2_Syncd = 0;
};

// Holds the mode and the source file, and cuts the source, padded with null packets to the output
// rate, into data fields. Symbol rates are in kS/s and bit rates in kbit/s.
class KVT_API CDvbS2Remux {
public:
    // The largest data field, in bytes.
    static constexpr size_t kMaxDataSize = 7264;

    // Keeps the mode if it carries the file, and else takes the slowest QPSK or 8PSK mode that does.
    bool OpenSource(const KVT_Path& path);
    // Starts again with the first packet of the source.
    void Init();
    int SetFileBegin();
    // Returns 0 without a source. When the source ends, null packets complete the field.
    int GetData(_DVBS2_BBHEADER_t& header, int& endOfFile, uint8_t* data);

    // 1 when done; 0, with nothing changed, for a mode that the standard or the modulator does not have
    // or that is too slow for the source.
    int SetParam(uint32_t symbolRate, _DVBS2_MAPPING_e mapping, _DVBS2_LDPC_e rate, bool pilots,
                 _DVBS2_RO_e rollOff);
    int SetSymbolRate(double symbolRate) { return Change(&Mode::symbolRate, symbolRate); }
    int SetMapping(_DVBS2_MAPPING_e mapping) { return Change(&Mode::mapping, mapping); }
    int SetLdpcRate(_DVBS2_LDPC_e rate) { return Change(&Mode::rate, rate); }
    int SetPilotInsertion(int on) { return Change(&Mode::pilots, on != 0); }
    int SetRo(_DVBS2_RO_e rollOff) { return Set(mode_.rollOff, rollOff) == KVT_OK; }

    double GetSymbolRate() const { return mode_.symbolRate; }
    _DVBS2_MAPPING_e GetMapping() const { return mode_.mapping; }
    _DVBS2_LDPC_e GetLdpcRate() const { return mode_.rate; }
    _DVBS2_RO_e GetRollOff() const { return mode_.rollOff; }
    int GetPilotInsert() const { return mode_.pilots ? 1 : 0; }
    double GetOutRate() const { return mode_.OutRate(); }
    double GetSrcRate(int index) const { return index == 0 ? sourceRate_ : 0; }
    // Kbch, the bits of a baseband frame.
    uint32_t GetBchMsgSize() const;

private:
    struct Mode {
        double symbolRate = 27'500;
        _DVBS2_MAPPING_e mapping = DVBS2_QPSK;
        _DVBS2_LDPC_e rate = KVT_DVB_S2_CR_2_3;
        bool pilots = false;
        _DVBS2_RO_e rollOff = KVT_DVB_S2_ALPHA_0_35;

        bool Carries(double sourceRate) const;
        double OutRate() const;
    };

    template <class Value>
    int Change(Value Mode::*field, Value value) {
        Mode mode = mode_;
        mode.*field = value;
        return TakeMode(mode);
    }
    int TakeMode(const Mode& mode);
    // Returns false when the source has ended.
    bool NextPacket();

    Mode mode_;
    std::ifstream source_;
    size_t firstSync_ = 0;
    size_t packetSize_ = 0;
    double sourceRate_ = 0;
    // Source packets that are due and not yet sent.
    double credit_ = 0;
    std::array<uint8_t, 188> packet_{};
    size_t packetSent_ = 0;
    uint8_t previousCrc_ = 0;
};

// Collects scrambled baseband frames into the buffers that go to the board.
class KVT_API CDvbS2 {
public:
    static constexpr uint32_t kFramesPerBuffer = 280;

    explicit CDvbS2(CDvbS2Remux& remux) : remux_(remux) {}

    int ParseStream(const KVT_Path& path) { return remux_.OpenSource(path) ? 1 : 0; }
    void Init() { frames_ = 0; }
    // Returns 1 when this frame has completed the buffer.
    int process(const uint8_t* data, const _DVBS2_BBHEADER_t& header);
    const uint8_t* GetBuff() const { return buffer_.data(); }
    uint32_t GetDmaSize() const { return remux_.GetBchMsgSize() / 8 * kFramesPerBuffer; }

private:
    CDvbS2Remux& remux_;
    std::vector<uint8_t> buffer_;
    uint32_t frames_ = 0;
};

extern KVT_API CDvbS2Remux gc_DvbS2Remux;
extern KVT_API CDvbS2 gc_DvbS2;
