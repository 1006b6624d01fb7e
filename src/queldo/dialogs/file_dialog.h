// The "File Input" dialog and its bit-rate edit. Every change goes to the engine at once.
#pragma once

#include <memory>

#include "queldo/dialogs/modal_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace strevan {

class CDlg_Input_File : public ModalDialog {
public:
    CDlg_Input_File(CQueldoAPI& api, QWidget* parent);

private:
    void OnOpen();
    void OnEdit();
    void OnSelchangeSpeed(int index);
    void OnLoopback();
    void OnSliderTrack();
    void RefreshDisplay();

    CQueldoAPI& api_;
    QLineEdit* path_;
    QLineEdit* bitrate_;
    QComboBox* speed_;
    QCheckBox* loopback_;
    QSlider* slider_;
    QLabel* position_;
    QLabel* size_;
    QLabel* positionTime_;
    QLabel* totalTime_;
    std::unique_ptr<QDialog> bitrateEdit_;
};

class CDlg_Input_File_BtrEdit : public ModalDialog {
public:
    CDlg_Input_File_BtrEdit(CQueldoAPI& api, QWidget* parent);

    void accept() override;
    // Esc takes back what was typed.
    void reject() override;

private:
    CQueldoAPI& api_;
    QLineEdit* bitrate_;
};

}  // namespace strevan
