// File, Recent: the last files loaded, newest first, kept in the user's
// settings (QSettings in the standard place) from one run to the next. It is
// the only setting the program keeps; a settings file that is missing,
// damaged or holds anything else than a list of full paths gives an empty
// list, and a file that has gone since is not listed.
#pragma once

#include <QMenu>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TRecentFiles : public QObject {
  Q_OBJECT

 public:
  static constexpr int MostFiles = 8;

  // The submenu, which opens a file through open when one is chosen.
  TRecentFiles(QMenu* menu, std::function<void(const QString&)> open);

  // Puts the file at the top of the list and keeps the list.
  void Add(const QString& path);
  const QStringList& Files() const { return Paths; }
  // The submenu can be chosen while this holds and it lists a file.
  void SetAvailable(bool available);

 private:
  void Rebuild();

  QMenu* Submenu;
  bool Available = false;
  std::function<void(const QString&)> Open;
  QStringList Paths;
};
