/*
 * Supplies the shared dialog with the US board's demodulator names and its functions for storing
 * and reading; a single status query fills the whole reading.
 */
#include "queldo/dialogs/rf/rf_dialog_us.h"

namespace strevan {
namespace {

int DemodulatorIn(const _QUELDO_CONFIG_t& config) {
    return int(config.s4_RF_DemodSel_US);
}

void StoreSettings(CQueldoAPI& api, const _QUELDO_CONFIG_t& settings, int demodulator) {
    api.Set_HW_RF_Freq_US(_QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e(demodulator), settings.s4_RF_Source,
                          settings.u4_RF_FreqOrChannel, settings.s4_RF_Spectrum);
}

RfReading TakeSample(CQueldoAPI& api, bool /*details*/) {
    RfReading sample;
    int32_t lock = 0;
    api.RF_Get_Info_Status_US(&lock, &sample.merDb, &sample.powerDbm);
    // Just the value 1 counts as a lock.
    sample.locked = lock == 1;
    return sample;
}

}  // namespace

CDlg_Input_RF_US::CDlg_Input_RF_US(CQueldoAPI& api, QWidget* parent)
    : RfDialog(api, {{"8VSB", "64QAM", "256QAM"}, " ", DemodulatorIn, StoreSettings, TakeSample}, parent) {
    // Gives the lock field its text for "no reading", which the base class's constructor does not
    // do.
    RfDialog::ShowSample({});
}

}  // namespace strevan
