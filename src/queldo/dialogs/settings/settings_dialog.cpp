/*
 * Runs the settings dialog on a private copy of the configuration. The constructor fills the pages
 * from copy_, and accept collects them back into it, validates it and hands it to the API. Until
 * then the API's configuration is untouched, so cancelling needs no undo. A tree on the left picks
 * the visible page through the page pointer in the selected row.
 */
#include "queldo/dialogs/settings/settings_dialog.h"

#include <QGridLayout>
#include <QStackedWidget>

#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/settings/general_pages.h"
#include "queldo/dialogs/settings/pid_page.h"
#include "queldo/dialogs/settings/record_pages.h"
#include "queldo/dialogs/settings/tr_page.h"
#include "queldo/tools/prompts.h"
#include "queldo/tools/tree_view.h"

namespace strevan {
namespace {

constexpr int kPageTreeWidth = 160;

TreeRow PageRow(const char* title, QWidget* page, TreeRows subPages = {}) {
    // Replaces the page icon that the inner PageRow calls have set.
    for (TreeRow& subPage : subPages) {
        subPage.icon = "settings/subpage";
    }
    return {.key = title,
            .icon = "settings/page",
            .label = {title},
            .children = std::move(subPages),
            .expanded = true,
            .payload = page};
}

}  // namespace

CDlg_Settings::CDlg_Settings(CQueldoAPI& api, QWidget* parent)
    : ModalDialog("Settings", parent),
      api_(api),
      copy_(*api.Get_Config()),
      general_(new CDlg_Settings_General),
      record_(new CDlg_Settings_Record),
      event_(new CDlg_Settings_EventRecord),
      tr_(new CDlg_Settings_TR101290),
      pids_(new CDlg_Settings_PID),
      info_(new CDlg_Settings_Info(api.Get_Status()->hardware)) {
    auto* pages = new QStackedWidget;
    // Pages need a layout by now, since it is dereferenced below. The first one added, general_,
    // is the one shown at the start.
    for (QWidget* page : std::initializer_list<QWidget*>{general_, record_, event_, tr_, pids_, info_}) {
        page->layout()->setContentsMargins({});
        page->layout()->setSpacing(12);
        pages->addWidget(page);
    }
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(14);
    grid->addWidget(BuildPageTree(pages), 0, 0);
    grid->addWidget(pages, 0, 1);
    grid->addWidget(MakeButton("Load Default", [this] { OnLoadDefault(); }), 1, 0, Qt::AlignBottom);
    grid->addLayout(ButtonRow({MakeOkButton(), MakeCancelButton()}), 1, 1);
    grid->setColumnStretch(1, 1);

    FillPages();
    // Separate from FillPages, so that loading the defaults leaves the PID list alone.
    pids_->FillPage(copy_.pids);
}

QWidget* CDlg_Settings::BuildPageTree(QStackedWidget* pages) {
    auto* tree = new TreeView("pages");
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setFixedWidth(kPageTreeWidth);
    tree->SetRows({
        PageRow("General", general_),
        PageRow("Record", record_, {PageRow("General", record_), PageRow("Event", event_)}),
        PageRow("TR101290", tr_),
        PageRow("PID - User Define", pids_),
        PageRow("Info", info_),
    });
    // Selected before the signal is connected; the stack already shows the matching page.
    tree->setCurrentIndex(tree->Find({"General"}));
    connect(tree, &TreeView::SelectionChanged, pages, [tree, pages] {
        if (const auto page = tree->SelectedPayload<QWidget*>()) pages->setCurrentWidget(*page);
    });
    return MakeFrame(tree);
}

void CDlg_Settings::FillPages() {
    general_->FillPage(copy_.display);
    record_->FillPage(copy_.record);
    event_->FillPage(copy_.record);
    tr_->FillPage(copy_.tr);
}

// Replaces unsaved edits on the four refilled pages. The API's settings change when the user
// confirms, and accept collects the PIDs from their page again.
void CDlg_Settings::OnLoadDefault() {
    CQueldoAPI::Default_Load_Config(&copy_);
    FillPages();
}

// Collecting comes first because the validators read copy_. On a problem the dialog stays open
// with copy_ already changed, which does no harm as the next attempt collects every editable page
// anew. PIDs are not validated here, since OnAdd checks them on entry.
void CDlg_Settings::accept() {
    general_->CollectPage(copy_.display);
    record_->CollectPage(copy_.record);
    event_->CollectPage(copy_.record);
    pids_->CollectPage(copy_.pids);
    tr_->CollectPage(copy_.tr);

    const std::string problems = ValidateRecordLimits(copy_.record) + ValidateTrLimits(copy_.tr);
    if (!problems.empty()) return ShowMessage(this, QString::fromStdString(problems));
    api_.Set_Config(&copy_.record, &copy_.tr, &copy_.display, &copy_.pids);
    ModalDialog::accept();
}

}  // namespace strevan
