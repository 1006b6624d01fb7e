// The configuration of a CMMB multiplex (GY/T 220): up to 40 multiplex frames in the 40 slots of a second.
#pragma once

#include <cstdint>

struct _CmmbInformation_t {
    uint32_t u4_RsRate;  // 0 to 3: 240, 224, 192 or 176 of 240 bytes
    uint32_t u4_Word2;
    uint32_t u4_Modulation;  // 0 BPSK, 1 QPSK, 2 16QAM
    uint32_t u4_LdpcRate;    // 0 1/2, 1 3/4
    uint32_t u4_Is2MHz;
    uint32_t u4_Word6;
    uint32_t u4_TimeSlots;
};

struct _CmmbMultiplexFrame_t {
    _CmmbInformation_t t_Information;
    uint32_t u4_Id;
    uint32_t u4a_Reserved[5];
    uint32_t u4_BitRate;
    uint32_t u4_Size;
    uint32_t u4_Offset;
    uint8_t u1a_Reserved[2];
    uint8_t u1_ChangeableSlotCount;
    uint8_t u1a_ChangeableSlots[55];
    bool b_SizeKnown;
    uint8_t u1a_Padding[5];
};

struct _CmmbConfig_t {
    _CmmbMultiplexFrame_t ta_Frames[40];
    uint32_t u4_FrameCount;
    uint32_t u4_Reserved;
    uint32_t u4_StreamFrameSize;
    bool b_PerFrameMode;
    bool b_StreamMode;
    uint8_t u1a_Padding[2];
};
static_assert(sizeof(_CmmbMultiplexFrame_t) == 128 && sizeof(_CmmbConfig_t) == 5136);

// Where the first multiplex frame differs from the fixed parameters of the control channel.
struct _CmmbClchCheck_t {
    bool b_RsRate;
    bool b_LdpcRate;
    bool b_Modulation;
    bool b_Word2;
    bool b_TimeSlots;
};
