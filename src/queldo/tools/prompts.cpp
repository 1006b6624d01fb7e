#include "queldo/tools/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kMessageIconSize = 32;
// A short message would make a box too narrow for the window manager to show its title.
constexpr int kMessageMinWidth = 240;
// Room for the name, size, type and date columns of a chooser without eliding them.
constexpr QSize kChooserSize(820, 480);

class DialogPrompts : public Prompts {
public:
    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.setIconPixmap(LoadIcon("notice").pixmap(kMessageIconSize));
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            grid->addItem(new QSpacerItem(kMessageMinWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.exec();
    }

    QString ChooseFile(QWidget* parent, const FileRequest& request) override {
        QFileDialog dialog(parent, request.caption, request.start, request.filter);
        dialog.setDefaultSuffix(request.defaultSuffix);
        switch (request.kind) {
            case FileRequest::Kind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
            case FileRequest::Kind::Save: dialog.setAcceptMode(QFileDialog::AcceptSave); break;
            case FileRequest::Kind::Folder: dialog.setFileMode(QFileDialog::Directory); break;
        }
        dialog.resize(kChooserSize);
        for (auto* files : dialog.findChildren<QTreeView*>()) {
            files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
            files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            files->header()->setStretchLastSection(false);
        }
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
};

Prompts& CurrentPrompts() {
    static DialogPrompts dialogs;
    Prompts* replacement = replacementOf<Prompts>;
    return replacement ? *replacement : dialogs;
}

}  // namespace

void ShowMessage(QWidget* parent, const QString& text) {
    CurrentPrompts().ShowMessage(parent, text);
}

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    return CurrentPrompts().ChooseFile(parent, request);
}

void ShowMessageLater(QWidget* parent, const QString& text) {
    QMetaObject::invokeMethod(
        parent, [parent, text] { ShowMessage(parent, text); }, Qt::QueuedConnection);
}

}  // namespace strevan
