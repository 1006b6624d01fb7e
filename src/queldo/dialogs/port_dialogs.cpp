/*
 * Two dialogs for choosing where the input comes from. The IP dialog fills its controls from the
 * configuration once, and passes the adapter, address and port on when OK finds them valid. The TS
 * dialog passes a port on as soon as it is chosen, provided that the engine is stopped, so its OK
 * just closes it.
 */
#include "queldo/dialogs/port_dialogs.h"

#include <QFormLayout>
#include <QRegularExpressionValidator>

#include "queldo/dialogs/fields.h"
#include "queldo/tools/prompts.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 65535;

// Takes up to four numbers of 0 to 255 with dots between them.
QLineEdit* MakeAddressEdit() {
    // Each number may be missing, so that the address can be typed and corrected piece by piece.
    // An incomplete one such as "239..1" therefore passes the validator, and accept() has to check
    // again.
    const QString octet = "(25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])?";
    auto* edit = new QLineEdit;
    edit->setObjectName("address");
    edit->setTextMargins(3, 0, 3, 0);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(octet + "(\\." + octet + "){0,3}"), edit));
    return edit;
}

}  // namespace

CDlg_Input_IP::CDlg_Input_IP(CQueldoAPI& api, QWidget* parent)
    : ModalDialog("IP Input", parent),
      api_(api),
      adapter_(MakeComboBox("adapter")),
      address_(MakeAddressEdit()),
      port_(MakeEdit("port", 5)) {
    const _QUELDO_CONFIG_t& config = *api.Get_Config();
    for (const std::string& name : api.Get_Status()->sz_AdapterName) {
        adapter_->addItem(QString::fromStdString(name));
    }
    // An index outside the list leaves no adapter selected, a case that accept() allows for.
    adapter_->setCurrentIndex(config.u1_IP_DeviceNum);
    adapter_->setMinimumWidth(340);
    const auto& address = config.u1_IP_DestAddr;
    address_->setText(QString::asprintf("%d.%d.%d.%d", address[0], address[1], address[2], address[3]));
    port_->setText(QString::number(config.u2_IP_DestPort));

    auto* form = new QFormLayout(this);
    form->setHorizontalSpacing(12);
    form->addRow("Adapter", adapter_);
    // There is one protocol and no callback: the box informs and sets nothing.
    form->addRow("Protocol", MakeRow({MakeComboBox("protocol", {"UDP / RTP"})}));
    form->addRow("IP Addr.", MakeRow({address_}));
    form->addRow("Port Number", port_);
    form->addRow(ButtonRow({MakeOkButton()}));
}

// Port and address are both checked before the first call to the engine, so a refused entry
// changes no setting and leaves the dialog open.
void CDlg_Input_IP::accept() {
    // An empty port was taken as 0, and "239.1.1" as 239.1.1.0. No datagram is sent to port 0, which
    // stands for any port where a socket is bound (RFC 768, RFC 6335).
    const int64_t port = LeadingNumber(port_->text());
    if (port_->text().isEmpty() || port < kFirstPort || port > kLastPort)
        return ShowMessage(this, "Port Number Range : 1 ~ 65535");
    const QStringList octets = address_->text().split('.');
    // "239.1.1" splits into three parts, and "239..1.2" into four with one empty; both are
    // refused.
    if (octets.size() != 4 || octets.contains("")) {
        return ShowMessage(this, "IP Addr. : four numbers of 0 to 255, as in 239.1.2.3");
    }

    uint8_t address[4];
    for (int i = 0; uint8_t & octet : address) {
        // The validator lets no number above 255 be typed, so the value fits a byte.
        octet = uint8_t(LeadingNumber(octets[i++]));
    }
    // Without a selected adapter the index is -1, and the stored device number stays as it is.
    if (adapter_->currentIndex() >= 0) api_.Set_IP_DeviceNum(uint8_t(adapter_->currentIndex()));
    api_.Set_IP_DestIP_DestPort(address, uint16_t(port));
    ModalDialog::accept();
}

CDlg_Input_TS::CDlg_Input_TS(CQueldoAPI& api, QWidget* parent)
    : ModalDialog("TS Input", parent),
      api_(api),
      port_(MakeComboBox("port", {"ASI"}, [this](int index) { OnSelchangePort(index); })) {
    // Other boards offer ASI alone, and the box stays at its first item.
    if (api.Get_Status()->hardware.s4_BoardVariant == BoardVariant::UsReceiver) {
        port_->addItem("SMPTE 310M");
        port_->setCurrentIndex(int(api.Get_Config()->s4_HW_TSIn_Port));
    }
    port_->setMinimumWidth(150);
    QPushButton* ok = MakeOkButton();
    auto* row = new QHBoxLayout(this);
    row->addWidget(port_, 1);
    row->addWidget(ok);
    ok->setDefault(true);
}

void CDlg_Input_TS::OnSelchangePort(int index) {
    if (RequireStopped(this, api_)) {
        // The index is used as the enum value, so the items have to stand in the order of the
        // enum.
        api_.Set_HW_TSIn_Port(_QUELDO_INPUT_HW_TS_INPUT_e(index));
    } else {
        // Puts the engine's port back in the box. A change by code does not emit activated, so
        // this does not call the handler again.
        port_->setCurrentIndex(int(api_.Get_Config()->s4_HW_TSIn_Port));
    }
}

}  // namespace strevan
