#include "kvt2api/objects.h"

#include "kvt2api/include/awgn.h"
#include "kvt2api/include/dvb_s2.h"
#include "kvt2api/include/eeprom.h"
#include "kvt2api/include/korvat_i2c.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/include/rf_attenuators.h"
#include "kvt2api/include/rf_second_family.h"
#include "kvt2api/include/serial_flash.h"
#include "kvt2api/pump/dvb_t2_path.h"
#include "kvt2api/pump/output_path.h"
#include "kvt2api/receiver/i2c_port.h"
#include "kvt2api/standards/settings.h"

// In one file, so that they are built in this order and destroyed in the reverse: the threads end first.
CKorvatPCI gc_KorvatPCI;
CKorvatSPI gc_KorvatSPI;
CAD9857 gc_AD9857;
CAD9850 gc_AD9850;
CADF4360 gc_ADF4360;
CADF4153 gc_ADF4153;
CModulator gc_Modulator;
CKorvat2SPI gc_Korvat2SPI;
CAD9957 gc_AD9957(&gc_Korvat2SPI);
CHMC829 gc_HMC829(&gc_Korvat2SPI);
CHMC830 gc_HMC830(&gc_Korvat2SPI);
CModulator2 gc_Modulator2;
CRfUpConv2 gc_RfUpConv2;
CRfAtten2 gc_RfAtten2;

CDvbS2Remux gc_DvbS2Remux;
CDvbS2 gc_DvbS2(gc_DvbS2Remux);

namespace strevan {
std::optional<CParamControl> gc_DvbT2Params;
std::string dvbT2Message;
IsdbSettings isdbSettings;
CT_DMB gc_T_DMB;
DtmbSettings dtmbSettings;
CAtscM_API gc_ATSC_MH_API;
CCmmbRemux gc_CmmbMux;
}  // namespace strevan

CAwgn gc_AWGN;
CRfAtten gc_RfAtten;
CRfDC gc_RfDC;
CRfSkyBand gc_RfSkyBand;
CRfUpConv gc_RfUpConv;
CEEPROM gc_EEPROM;
CEEPROM_SPI gc_EEPROM_SPI(8, 32, 32, 1, 0x10000);
CSecFlash gc_SecFlash;
CYlm2AttenPlus gc_Ylm2AttenPlus;
CYlm2DownConv gc_Ylm2DownConv;
CYlm2UpConv gc_Ylm2UpConv;
CKorvatI2C gc_I2CMaster;

namespace strevan {

OutputPath outputPath;
DvbT2Path dvbT2Path;

void WireObjects() {
    const auto onPci = [](auto&... drivers) { (drivers.SetKorvatPCIPtr(&gc_KorvatPCI), ...); };
    const auto onSpi = [](auto& master, auto&... drivers) { (drivers.SetKorvatSPIPtr(&master), ...); };
    onPci(gc_KorvatSPI, gc_Korvat2SPI, gc_Modulator, gc_Modulator2, gc_EEPROM, gc_I2CMaster);
    onSpi(gc_KorvatSPI, gc_AD9850, gc_AD9857, gc_ADF4360, gc_ADF4153, gc_Modulator, gc_RfAtten, gc_RfDC,
          gc_RfSkyBand, gc_RfUpConv, gc_SecFlash, gc_Ylm2AttenPlus, gc_Ylm2DownConv, gc_Ylm2UpConv);
    onSpi(gc_Korvat2SPI, gc_RfUpConv2, gc_RfAtten2, gc_EEPROM_SPI);

    gc_Modulator.SetAD9850Ptr(&gc_AD9850);
    gc_Modulator.SetAD9857Ptr(&gc_AD9857);
    gc_Modulator.SetADF4360Ptr(&gc_ADF4360);
    gc_Modulator.SetADF4153Ptr(&gc_ADF4153);
    gc_Modulator.SetRfUpConvPtr(&gc_RfUpConv);

    gc_Modulator2.SetKorvat2SPIPtr(&gc_Korvat2SPI);
    gc_Modulator2.SetAD9957Ptr(&gc_AD9957);
    gc_Modulator2.SetHMC829Ptr(&gc_HMC829);
    gc_Modulator2.SetHMC830Ptr(&gc_HMC830);
    gc_Modulator2.SetRfUpConvPtr(&gc_RfUpConv2);
    gc_Modulator2.SetDvbS2RemuxPtr(&gc_DvbS2Remux);

    APlusFE_SetI2CMaster(&gc_I2CMaster);
    isdbSettings.fullSegmentOutput = true;
}

}  // namespace strevan
