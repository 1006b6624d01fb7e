// The path of a recording or a log, with the buttons that choose it and open its folder.
#pragma once

#include <QWidget>
#include <span>

class QLineEdit;

namespace strevan {

class PathField : public QWidget {
public:
    // The chooser offers `defaultName`, and its extension decides the filter.
    PathField(const QString& name, QString defaultName);

    void Fill(std::span<const char16_t> field);
    void Collect(std::span<char16_t> field) const;

private:
    void OnChoose();
    // Creates it if need be.
    QString Folder() const;

    QString defaultName_;
    QLineEdit* path_;
    qsizetype longestPath_ = 0;
};

}  // namespace strevan
