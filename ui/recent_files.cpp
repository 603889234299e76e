/*
 * Keeps the submenu, the list in memory and the user's settings in step. The constructor fills the
 * list from the settings; Add changes it, writes it back and rebuilds the submenu from it.
 */
#include "recent_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr const char* SettingsName = "spectrum48k";
constexpr const char* RecentKey = "RecentFiles";

// A QSettings cannot be copied; returned like this, it is built directly in the caller's variable.
QSettings UserSettings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsName, SettingsName); }

QStringList ReadRecentFiles() {
  QSettings settings = UserSettings();
  const QVariant value = settings.value(RecentKey);
  // A list of one name is kept as a plain string.
  const bool names = value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QString;
  if (settings.status() != QSettings::NoError || !names) return {};
  QStringList paths;
  // Files that have gone since are left out.
  for (const QString& path : value.toStringList()) {
    // Skipped names take no place: of ten different full paths with two files gone, the other
    // eight are all listed.
    if (QDir::isAbsolutePath(path) && QFileInfo::exists(path) && !paths.contains(path) &&
        paths.size() < TRecentFiles::MostFiles) {
      paths.append(path);
    }
  }
  return paths;
}

void WriteRecentFiles(const QStringList& paths) {
  QSettings settings = UserSettings();
  // A damaged file is never read; the list written replaces it.
  if (settings.status() == QSettings::FormatError) {
    QFile::remove(settings.fileName());
    settings.clear();
  }
  settings.setValue(RecentKey, paths);
  settings.sync();
}

}  // namespace

TRecentFiles::TRecentFiles(QMenu* menu, std::function<void(const QString&)> open)
    : QObject(menu), Submenu(menu), Open(std::move(open)), Paths(ReadRecentFiles()) {
  Rebuild();
}

void TRecentFiles::Add(const QString& path) {
  // Removed before it is put in front, so a path is never listed twice: adding C to A, B, C gives
  // C, A, B.
  Paths.removeAll(path);
  Paths.prepend(path);
  while (Paths.size() > MostFiles) Paths.removeLast();
  WriteRecentFiles(Paths);
  Rebuild();
}

void TRecentFiles::Rebuild() {
  Submenu->clear();
  for (int i = 0; i < Paths.size(); ++i) {
    // A copy for the action to keep, as Add reorders Paths. In the label an & is doubled to show
    // as itself, and the path is filled in last so that a %1 in a name stays as it is.
    const QString path = Paths[i];
    // "&1" to "&8": each file has its digit as the accelerator.
    Submenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path).replace('&', "&&")),
                       this, [this, path] { Open(path); });
  }
  SetAvailable(Available);
}

void TRecentFiles::SetAvailable(bool available) {
  Available = available;
  Submenu->menuAction()->setEnabled(Available && !Paths.isEmpty());
}
