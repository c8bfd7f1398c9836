#pragma once
// The list of folders searched for profile files (settings page "Config files")
// and the files parsed in this run (About box page "Current config files").
#include <QWidget>

class QListWidget;
class QPushButton;

class TFileListe : public QWidget {
    Q_OBJECT
public:
    explicit TFileListe(QWidget *parent = nullptr);

    void addCurrentFile(const QString &fileName);
    [[nodiscard]] QStringList directories() const;
    // Adds a folder to the search list (the Add button after its folder dialog).
    void addDirectory(const QString &folder);

    QWidget *ConfigFiles = nullptr;
    QListWidget *Files = nullptr;
    QPushButton *addBtn = nullptr;
    QPushButton *DelBtn = nullptr;
    QWidget *TabSheetCurrentConfigFiles = nullptr;
    QListWidget *ListBoxCurrentConfigFiles = nullptr;
    bool changed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
