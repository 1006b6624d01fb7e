// Message boxes and file choosers. All of them go through here, so that a test can answer them.
#pragma once

#include <QString>

#include "platform/replaceable.h"

class QWidget;

namespace strevan {

struct FileRequest {
    enum class Kind { Open, Save, Folder };

    Kind kind = Kind::Open;
    QString caption;
    // The file or folder that the chooser starts at.
    QString start;
    // As QFileDialog takes it: "Logs (*.csv);;All Files (*)".
    QString filter;
    // Without its dot; added to a name that has no extension.
    QString defaultSuffix;
};

class STREVAN_PROCESS_WIDE Prompts {
public:
    virtual ~Prompts() = default;

    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Empty when the user cancels.
    virtual QString ChooseFile(QWidget* parent, const FileRequest& request) = 0;
};

// These use the Prompts in force: Qt's dialogs, unless a Replacement<Prompts> lives.
void ShowMessage(QWidget* parent, const QString& text);
QString ChooseFile(QWidget* parent, const FileRequest& request);

// From the event loop: a box in the middle of a refresh would let the next refresh into this one.
void ShowMessageLater(QWidget* parent, const QString& text);

}  // namespace strevan
