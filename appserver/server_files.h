#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace appserver {

// The server's file root: the one folder below which every file a client names lies. Clients name files
// by a path relative to the root ("firmas\gerente.png") or by an absolute path inside it, with "\" or "/"
// as separators. Every file function resolves the client's path here, so that no path reaches a file
// outside the root: a ".." piece is refused outright (even one that would end inside again), an absolute
// path must lie below the root, a drive letter names another disk, and symbolic links are followed before
// the check, so a link that leads out is refused as well.
//
// Reading and deleting go further: they work relative to the root's directory handle, with the path
// resolved beneath it and no symbolic link followed at all, so that a folder swapped for a link between a
// check and its use cannot lead out (a path that meets a link is refused).
//
// Messages name the path as the client gave it, never the server's own folders.
class TFileRoot {
public:
    // Raises rtl::Exception when the folder does not exist.
    explicit TFileRoot(const QString& folder);

    // The root, canonical (symbolic links resolved), without a trailing "/".
    const QString& Folder() const { return FFolder; }

    // The absolute path below the root that the client's path names; the file need not exist. Raises
    // rtl::Exception for an empty path and for one that leaves the root.
    QString Locate(const QString& clientPath) const;
    // Locate, for a regular file that must exist.
    QString ExistingFile(const QString& clientPath) const;
    // The bytes of an existing regular file; a file larger than maxSize is refused before it is read.
    QByteArray ReadFile(const QString& clientPath, qint64 maxSize) const;
    // Deletes an existing regular file; a link is refused, never followed to its target.
    void RemoveFile(const QString& clientPath) const;
    // ExistingFile, for a picture the documents can show: BMP, JPEG, PNG or GIF, told by its first bytes
    // and not by its name.
    QString ExistingImage(const QString& clientPath) const;

private:
    // The client's path relative to the root, after the checks of Locate.
    QString RelativePath(const QString& clientPath) const;
    // A descriptor of the path opened beneath the root with no link followed; raises in Spanish.
    int OpenBeneath(const QString& clientPath, const QString& relative, int flags) const;
    // OpenBeneath for reading a regular file.
    int OpenRegularFile(const QString& clientPath) const;
    bool Inside(const QString& absolutePath) const;
    // The path with the part that exists resolved through its symbolic links; raises when that part
    // lies outside the root or is a dangling link.
    QString ResolveLinks(const QString& clientPath, const QString& cleaned) const;

    QString FFolder;
    QString FGivenFolder; // the root as the server was told it, absolute
};

} // namespace appserver
