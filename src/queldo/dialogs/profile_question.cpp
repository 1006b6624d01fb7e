/*
 * Shows a question with two buttons; accept() loads the defaults of the given profile, runs them
 * with the current checks through CopyOutsideProfile and hands the result to the engine, while
 * reject() leaves the configuration alone.
 */
#include "queldo/dialogs/profile_question.h"

#include <QBoxLayout>

#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/settings/tr_checks.h"

namespace strevan {

CDlg_Msg_TR_Mode::CDlg_Msg_TR_Mode(CQueldoAPI& api, _QUELDO_TR101290_PROFILE_e profile, QWidget* parent)
    : ModalDialog("Message", parent), api_(api), profile_(profile) {
    auto* question = new QLabel(QString("Do you want to change the TR101290 profile to '%1'? ")
                                    .arg(profile == _QUELDO_TR101290_PROFILE_e::Atsc ? "ATSC" : "DVB"));
    question->setObjectName("question");
    QPushButton* yes = MakeButton("Yes", [this] { accept(); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(question);
    column->addLayout(ButtonRow({yes, MakeButton("No", [this] { reject(); })}));
    yes->setDefault(true);
}

void CDlg_Msg_TR_Mode::accept() {
    TrConfig checks;
    CQueldoAPI::Get_Default_Load_TR_Config_Profile(profile_, &checks);
    CopyOutsideProfile(api_.Get_Config()->tr, checks);
    api_.Set_Config(nullptr, &checks, nullptr, nullptr);
    // Closing comes last, so the engine has been given its checks by the time the dialog reports
    // its acceptance.
    ModalDialog::accept();
}

}  // namespace strevan
