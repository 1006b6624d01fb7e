/*
 * Lets the user pick a file path that has to fit a fixed UTF-16 array. Fill takes the text and the
 * length limit from that array, OnChoose enforces the limit, and Collect writes the text back.
 * Fill must therefore run before the chooser is used: until then the limit is 0 and a chosen path
 * is refused.
 */
#include "queldo/dialogs/settings/path_field.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/utf16.h"
#include "queldo/dialogs/fields.h"
#include "queldo/tools/prompts.h"

namespace strevan {

PathField::PathField(const QString& name, QString defaultName)
    : defaultName_(std::move(defaultName)), path_(MakeReadOnlyEdit(name)) {
    QPushButton* choose = MakeButton(
        "...", [this] { OnChoose(); }, name + " choose");
    choose->setFixedWidth(34);
    QPushButton* open = MakeButton(
        "Open", [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(Folder())); }, name + " open");

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->addWidget(new QLabel("Path :"));
    row->addWidget(path_, 1);
    row->addWidget(choose);
    row->addWidget(open);
}

void PathField::Fill(std::span<const char16_t> field) {
    // Leaves room for the terminator: an array of 260 units takes a path of 259. QString counts
    // the same UTF-16 units, so the sizes compare directly.
    longestPath_ = std::ssize(field) - 1;
    path_->setText(QString::fromStdString(FieldText(field)));
}

void PathField::Collect(std::span<char16_t> field) const {
    // Only a stored path without its terminator does not fit, and that one stays as it is.
    std::ignore = SetFieldText(field, path_->text().toStdString());
}

void PathField::OnChoose() {
    const QString suffix = QFileInfo(defaultName_).suffix();
    const QString path =
        ChooseFile(this, {.kind = FileRequest::Kind::Save,
                          .start = QDir(Folder()).filePath(defaultName_),
                          .filter = suffix == "csv" ? "CSV Files (*.csv)" : "MPEG-2 TS Files (*.ts)",
                          .defaultSuffix = suffix});
    if (path.size() > longestPath_) {
        // A path that is too long leaves the previous one in place, as does an empty result.
        ShowMessage(this, QString("The path is longer than %1 characters.").arg(longestPath_));
    } else if (!path.isEmpty()) {
        path_->setText(path);
    }
}

// For "C:/Rec/Record.ts" this is "C:/Rec"; a relative path is resolved against the working
// directory. Missing parent folders are created too, so merely opening the chooser can create
// folders.
QString PathField::Folder() const {
    QString folder = QFileInfo(path_->text()).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

}  // namespace strevan
