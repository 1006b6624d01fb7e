// The "RF Input" dialog of the EU receiver board: DVB-T, DVB-T2 and DVB-C, with their signalling.
#pragma once

#include "queldo/dialogs/rf/rf_dialog.h"

namespace strevan {

class TreeView;

class CDlg_Input_RF_EU : public RfDialog {
public:
    CDlg_Input_RF_EU(CQueldoAPI& api, QWidget* parent);

    void open() override;
    // The one setting that waits for OK is the PLP.
    void accept() override;

protected:
    void ShowParameters() override;
    void ShowSample(const RfReading& sample) override;

private:
    // A drop-down list whose items stand for the values of a field from `firstValue` on.
    struct Choice {
        QLabel* label;
        QComboBox* list;
        int32_t* field = nullptr;
        int firstValue = 0;
    };

    void CreateChoice(Choice& choice, const QString& name);
    void ShowChoice(Choice& choice, const QString& label, const QStringList& items, int32_t& field,
                    int firstValue = 0);
    void ShowPlps();
    int PlpIdAt(int item) const;
    void OnSymbolRateEntered();

    Choice bandwidth_;
    Choice second_;
    QLineEdit* symbolRate_;
    QWidget* symbolRateRow_;
    QComboBox* plps_;
    TreeView* signal_;
    std::vector<int> plpIds_;
    // What the user has chosen in the list since the dialog opened.
    std::optional<int> chosenPlpId_;
};

}  // namespace strevan
