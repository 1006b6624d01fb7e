/*
 * Adds the parameters of the chosen DVB standard, a PLP list and a tree of signalling details to
 * the shared dialog. ShowParameters binds two general drop-down lists to fields of settings_ that
 * suit the demodulator, so that a choice is written straight to the field its list stands for at
 * the time. Readings come from TakeSample on the worker's thread; ShowSample puts them into the
 * tree and renews the PLP list. The PLP ids of the last reading, plpIds_, translate between the
 * items of that list and the id that is stored.
 */
#include "queldo/dialogs/rf/rf_dialog_eu.h"

#include <QFormLayout>

#include "kvt2api/include/receiver_types.h"
#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/rf/signal_rows.h"
#include "queldo/tools/prompts.h"
#include "queldo/tools/tree_view.h"

namespace strevan {
namespace {

using Demodulator = _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e;

constexpr int kAutomaticPlp = -1;
// The number of PLPs is an 8-bit field (EN 302 755, 7.2.3.1).
constexpr int kMostPlps = 255;
constexpr int kBandwidth6Mhz = 2;
constexpr int kLowestKsps = 2000;
constexpr int kHighestKsps = 7200;
constexpr QSize kSignalTreeSize(300, 280);

int DemodulatorIn(const _QUELDO_CONFIG_t& config) {
    return int(config.s4_RF_DemodSel_EU);
}

void StoreSettings(CQueldoAPI& api, const _QUELDO_CONFIG_t& settings, int demodulator) {
    api.Set_HW_RF_Freq_EU(Demodulator(demodulator), settings.s4_RF_Source, settings.u4_RF_FreqOrChannel,
                          settings.s4_RF_Spectrum, &settings.dvbT, &settings.dvbT2, &settings.dvbC,
                          &settings.dvbC2);
}

void AddDvbT2Details(CQueldoAPI& api, const RfSignalDvbT2& signal, RfReading& sample) {
    _QUELDO_INPUT_HW_RF_EU_TxID_DVB_T2_ transmitter{};
    api.Get_Status_DVB_T2_TxID(&transmitter);
    sample.signal = DvbT2Rows(signal, transmitter);
    // Bounds the queries whatever count is reported: 300 would give 255 of them, and zero or less
    // gives none. Ids and rows are added together, so both follow the receiver's order.
    for (int i = 0; i < std::min(signal.plpCount, kMostPlps); ++i) {
        _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_ plp;
        api.Get_Status_DVB_T2_PlpInfo(i, &plp);
        sample.plpIds.push_back(plp.id);
        sample.signal.push_back(PlpRow(plp));
    }
}

RfReading TakeSample(CQueldoAPI& api, bool details) {
    // The demodulator reports its C/N; the MER is the analysis's reckoning from it, and the engine keeps this
    // reading in its status, so that the dialog, the status bar and the RF status agree.
    int32_t lock = 0;
    double merDb = 0;
    int32_t powerDbm = 0;
    api.RF_Get_Info_Status_US(&lock, &merDb, &powerDbm);
    RfStatusEu status;
    api.RF_Get_Info_Status_EU(&status);
    // Both queries have to report a lock. DVB-C2 is not among the standards offered, so it counts
    // as none. The empty reading also empties the tree and the PLP list.
    if (lock != 1 || !status.IsLocked() || std::holds_alternative<RfSignalDvbC2>(status.signal)) return {};
    RfReading sample{.locked = true, .merDb = merDb, .powerDbm = powerDbm};
    if (!details) return sample;
    // The variant holds one kind of signal at a time, so at most one of these three conditions is
    // met.
    if (const auto* signal = std::get_if<RfSignalDvbT>(&status.signal)) sample.signal = DvbTRows(*signal);
    if (const auto* signal = std::get_if<RfSignalDvbC>(&status.signal)) sample.signal = DvbCRows(*signal);
    if (const auto* signal = std::get_if<RfSignalDvbT2>(&status.signal))
        AddDvbT2Details(api, *signal, sample);
    return sample;
}

// The position of a name is the demodulator's number: the base class stores the chosen index,
// which is cast to Demodulator and also picks the title of the tree. The order therefore has to
// match the enumeration.
const QStringList& Standards() {
    static const QStringList names = {"DVB-T", "DVB-T2", "DVB-C"};
    return names;
}

}  // namespace

CDlg_Input_RF_EU::CDlg_Input_RF_EU(CQueldoAPI& api, QWidget* parent)
    : RfDialog(api, {Standards(), "", DemodulatorIn, StoreSettings, TakeSample}, parent),
      symbolRate_(MakeEdit("symbolRate", 4, Keys::Any)),
      symbolRateRow_(MakeRow({symbolRate_, MakeHint("Ksps")})),
      plps_(MakeComboBox("plp", {}, [this](int index) { chosenPlpId_ = PlpIdAt(index); })),
      signal_(new TreeView("signal")) {
    CreateChoice(bandwidth_, "bandwidth");
    form_->addRow("SymbolRate", symbolRateRow_);
    CreateChoice(second_, "parameter");
    form_->addRow("PLP ID", plps_);
    WatchEntry(
        symbolRate_, [this] { OnSymbolRateEntered(); }, [this] { ShowParameters(); });
    signal_->setMinimumSize(kSignalTreeSize);
    columns_->addWidget(MakeFrame(signal_), 1);
    EndTabOrderAfter(signal_);
    // Called here because a virtual call from the base class's constructor would not reach this
    // class's override.
    ShowSample({});
}

void CDlg_Input_RF_EU::CreateChoice(Choice& choice, const QString& name) {
    choice.label = new QLabel;
    // The captured reference stays valid because the choices are members of the dialog. Their
    // field is null until ShowParameters has bound it; until then the list has no items to choose.
    choice.list = MakeComboBox(name, {}, [this, &choice](int index) {
        const int value = choice.firstValue + index;
        if (std::exchange(*choice.field, value) != value) OnChanged({.applyDemodulator = true});
    });
    form_->addRow(choice.label, choice.list);
}

// Opened again, it shows what the last refresh left until the next one.
void CDlg_Input_RF_EU::open() {
    chosenPlpId_.reset();
    RfDialog::open();
}

void CDlg_Input_RF_EU::accept() {
    // Without a lock the list has nothing but "AUTO", which is then no choice of the user's.
    if (Demodulator(demodulator_) == Demodulator::DvbT2 && (chosenPlpId_ || !plpIds_.empty())) {
        // While ids are listed, the item on display decides: item 0 stores -1, item 3 the third
        // id. If the lock was lost after a choice, the list is down to "AUTO", and the remembered
        // id is stored instead.
        settings_.dvbT2.s4_PlpId = plpIds_.empty() ? *chosenPlpId_ : PlpIdAt(plps_->currentIndex());
        Store();
    }
    RfDialog::accept();
}

void CDlg_Input_RF_EU::ShowChoice(Choice& choice, const QString& label, const QStringList& items,
                                  int32_t& field, int firstValue) {
    choice.field = &field;
    choice.firstValue = firstValue;
    choice.label->setText(label);
    SetItems(*choice.list, items, field - firstValue);
}

void CDlg_Input_RF_EU::ShowParameters() {
    const QStringList bandwidths = {"1.7 MHz", "5 MHz", "6 MHz", "7 MHz", "8 MHz"};
    const auto demodulator = Demodulator(demodulator_);
    if (demodulator == Demodulator::DvbT) {
        // DVB-T has no 1.7 and 5 MHz, so its list starts at the third name, while the field keeps
        // the numbering used for DVB-T2: 8 MHz is item 2 here, and 2 + 2 gives the value 4 in
        // both.
        ShowChoice(bandwidth_, "Band Width", bandwidths.mid(kBandwidth6Mhz), settings_.dvbT.s4_Bandwidth,
                   kBandwidth6Mhz);
        ShowChoice(second_, "Priority", {"High", "Low"}, settings_.dvbT.s4_Stream);
    } else if (demodulator == Demodulator::DvbT2) {
        ShowChoice(bandwidth_, "Band Width", bandwidths, settings_.dvbT2.s4_Bandwidth);
        ShowChoice(second_, "Lock Mode", {"AUTO", "BASE", "LITE"}, settings_.dvbT2.s4_LockMode);
    } else if (demodulator == Demodulator::DvbC) {
        // The field counts symbols per second and the edit thousands of them: 6,900,000 is shown
        // as 6900.
        symbolRate_->setText(QString::number(settings_.dvbC.u4_SymbolRate / 1000));
        ShowChoice(second_, "Constellation", {"AUTO", "16 QAM", "32 QAM", "64 QAM", "128 QAM", "256 QAM"},
                   settings_.dvbC.s4_Constellation);
    }
    const bool terrestrial = demodulator == Demodulator::DvbT || demodulator == Demodulator::DvbT2;
    form_->setRowVisible(bandwidth_.list, terrestrial);
    form_->setRowVisible(symbolRateRow_, demodulator == Demodulator::DvbC);
    form_->setRowVisible(second_.list, terrestrial || demodulator == Demodulator::DvbC);
    form_->setRowVisible(plps_, demodulator == Demodulator::DvbT2);
}

void CDlg_Input_RF_EU::ShowSample(const RfReading& sample) {
    RfDialog::ShowSample(sample);
    signal_->SetRows({SignalRoot(Standards().value(demodulator_).toStdString(), sample.signal)});
    // Rebuilds the list only when the ids differ from those of the previous reading, so a steady
    // signal leaves it alone.
    if (std::exchange(plpIds_, sample.plpIds) != sample.plpIds) ShowPlps();
}

void CDlg_Input_RF_EU::ShowPlps() {
    QStringList items{"AUTO"};
    int current = 0;
    for (const int id : plpIds_) {
        // The size before the append is the index this id is about to get. A choice made since
        // opening goes before the stored id; if the id sought is not listed, "AUTO" stays
        // selected.
        if (id == chosenPlpId_.value_or(settings_.dvbT2.s4_PlpId)) current = int(items.size());
        items.append(QString::asprintf("%02d", id));
    }
    SetItems(*plps_, items, current);
    plps_->setEnabled(!plpIds_.empty());
}

int CDlg_Input_RF_EU::PlpIdAt(int item) const {
    // Item 0 is "AUTO", so the ids are shifted by one: item 1 is plpIds_[0]. An index of -1, for
    // no selection, counts as automatic too.
    return item > 0 ? plpIds_[item - 1] : kAutomaticPlp;
}

void CDlg_Input_RF_EU::OnSymbolRateEntered() {
    const int64_t ksps = LeadingNumber(symbolRate_->text());
    if (ksps * 1000 == settings_.dvbC.u4_SymbolRate) return;
    if (kLowestKsps <= ksps && ksps <= kHighestKsps) {
        settings_.dvbC.u4_SymbolRate = uint32_t(ksps * 1000);
    } else {
        ShowMessage(this, "Symbol Rate : 2,000 ~ 7,200 Ksps");
    }
    // After a refused entry this shows the stored rate in the edit again, through ShowParameters.
    OnChanged({.applyDemodulator = true});
}

}  // namespace strevan
