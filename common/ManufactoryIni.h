// The keys of manufactory.ini and of the contact ini, and the numbered-list reader, each read
// with the 260-character buffers of the private-profile calls. Every function takes the ini
// file's full path.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Most entries ReadIniNumberedList reads, whatever count the caller gives (a count comes from
// an ini file).
constexpr int kMaxNumberedListCount = 65536;

// manufactory.ini
QString ReadProfileName(const QString& ini);        // [information] name
QString ReadProfileIcon(const QString& ini);        // [information] icon
QString ReadContactFolder(const QString& ini);      // [contact] contact.folder
QString ReadContactFile(const QString& ini);        // [contact] contact.file, default "contact"
QString ReadValveFolder(const QString& ini);        // [machine.valve] valve.folder
QString ReadValveFile(const QString& ini);          // [machine.valve] valve.file
int ReadValveCount(const QString& ini);             // [machine.valve] valve.count, default 80
QString ReadAutoSaveFileName(const QString& ini);   // [TMP] filename
QString ReadAutoSaveCreateTime(const QString& ini); // [TMP] createTime
// [about] site: the maker's site the about boxes link to. Only an http or https address with a
// host is taken, so the link never starts anything else; empty (no link) otherwise.
QUrl ReadAboutSite(const QString& ini);
// [machine] "<n>.valve" for n = [machine] selected (default 0) + 1.
QString ReadSelectedValveFile(const QString& ini);
// Writes [machine] selected; a negative index is written as 0. False when the file could not
// be written.
bool WriteSelectedMachine(const QString& ini, int index);
// Removes [TMP] timegap, then writes it when the interval is not 0 (so 0 leaves no key).
bool WriteAutoSaveInterval(const QString& ini, int milliseconds);

// contact ini
int ReadContactCount(const QString& contactIni);      // [contact] contact.count, default 0
QString ReadContactLocale(const QString& contactIni); // [contact] contact.local, default "ENU"

// When list is given, count is positive, the file exists and section is not empty: empties the
// list and appends the values of the keys "1" to count (at most kMaxNumberedListCount) of the
// section, empty ones included; returns the list's count. Otherwise returns 0 and leaves the
// list as it was.
int ReadIniNumberedList(QStringList* list, const QString& path, const QString& section, int count);
