/*
 * Carries failures as exception objects with a cause number and turns them, on request, into
 * user-readable text in code page 932. The AfxThrow functions create the object on the heap and
 * throw the pointer; the catcher reads the text through GetErrorMessage and then ends the object's
 * life with Delete. Both GetErrorMessage forms draw on the virtual MessageText, so a class changes
 * its wording by overriding that one method. A system error is first mapped from errno to a cause,
 * and the errno is kept beside it because some texts depend on both. The file and archive
 * templates hold one %s, which FormatForFile fills in.
 */
#include "framework/core/Exceptions.h"

#include <cerrno>
#include <cstring>

namespace
{

// The messages, in code page 932. "%s" stands for the file: its name
// followed by a blank, or the word for a file when the name is not known.
// "%sが見つかりませんでした。"
constexpr const char kFileNotFound[] =
    "%s\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";
// "%sのパスが正しくありません。"
constexpr const char kBadPath[] =
    "%s\x82\xcc\x83p\x83X\x82\xaa\x90\xb3\x82\xb5\x82\xad\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "開いているファイルが多すぎるため、%sを開くことができませんでした。"
constexpr const char kTooManyOpenFiles[] =
    "\x8aJ\x82\xa2\x82\xc4\x82\xa2\x82\xe9\x83t\x83@\x83"
    "C\x83\x8b\x82\xaa\x91\xbd\x82\xb7\x82\xac\x82\xe9\x82\xbd\x82\xdf\x81"
    "A%"
    "s\x82\xf0\x8aJ\x82\xad\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";
// "%sへのアクセスが拒否されました。"
constexpr const char kAccessDenied[] =
    "%s\x82\xd6\x82\xcc\x83"
    "A\x83N\x83Z\x83X\x82\xaa\x8b\x91\x94\xdb\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";
// "%sは読み取り専用のディスクにあるため、書き込むことができませんでした。"
constexpr const char kReadOnlyDisk[] = "%s\x82\xcd\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97p\x82\xcc\x83"
                                       "f\x83"
                                       "B\x83X\x83N\x82\xc9\x82\xa0\x82\xe9\x82\xbd\x82\xdf\x81"
                                       "A\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82"
                                       "\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                       "B";
// "%sは読み取り専用のため、書き込むことができませんでした。"
constexpr const char kReadOnly[] = "%s\x82\xcd\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97p\x82\xcc\x82\xbd\x82\xdf\x81"
                                   "A\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc"
                                   "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                   "B";
// "%sの保存先のフォルダは読み取り専用のため、書き込むことができませんでした。"
constexpr const char kReadOnlyFolder[] =
    "%s\x82\xcc\x95\xdb\x91\xb6\x90\xe6\x82\xcc\x83t\x83H\x83\x8b\x83_"
    "\x82\xcd\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97p\x82\xcc\x82\xbd\x82\xdf\x81"
    "A\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5"
    "\x82\xbd\x81"
    "B";
// "%sは無効なファイルです。"
constexpr const char kInvalidFile[] = "%s\x82\xcd\x96\xb3\x8c\xf8\x82\xc8\x83t\x83@\x83"
                                      "C\x83\x8b\x82\xc5\x82\xb7\x81"
                                      "B";
// "%sは現在のフォルダのため、削除することができません。"
constexpr const char kRemoveCurrentDir[] =
    "%s\x82\xcd\x8c\xbb\x8d\xdd\x82\xcc\x83t\x83H\x83\x8b\x83_\x82\xcc\x82\xbd\x82\xdf\x81"
    "A\x8d\xed\x8f\x9c\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "フォルダがいっぱいのため、%sを作成することができませんでした。"
constexpr const char kDirectoryFull[] =
    "\x83t\x83H\x83\x8b\x83_\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xcc\x82\xbd\x82\xdf\x81"
    "A%"
    "s\x82\xf0\x8d\xec\x90\xac\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81"
    "B";
// "%sの読み書きする位置を移動することができませんでした。"
constexpr const char kBadSeek[] =
    "%s\x82\xcc\x93\xc7\x82\xdd\x8f\x91\x82\xab\x82\xb7\x82\xe9\x88\xca\x92u\x82\xf0\x88\xda\x93\xae\x82\xb7\x82\xe9"
    "\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B";
// "ハードウェアのエラーのため、%sにアクセスすることができませんでした。"
constexpr const char kHardIO[] = "\x83n\x81[\x83h\x83"
                                 "E\x83"
                                 "F\x83"
                                 "A\x82\xcc\x83G\x83\x89\x81[\x82\xcc\x82\xbd\x82\xdf\x81"
                                 "A%s\x82\xc9\x83"
                                 "A\x83N\x83Z\x83X\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82"
                                 "\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                 "B";
// "%sは、ほかのアプリケーションで使用されています。"
constexpr const char kSharingViolation[] =
    "%s\x82\xcd\x81"
    "A\x82\xd9\x82\xa9\x82\xcc\x83"
    "A\x83v\x83\x8a\x83P\x81["
    "\x83V\x83\x87\x83\x93\x82\xc5\x8eg\x97p\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";
// "%sは、ほかのアプリケーションによってロックされています。"
constexpr const char kLockViolation[] =
    "%s\x82\xcd\x81"
    "A\x82\xd9\x82\xa9\x82\xcc\x83"
    "A\x83v\x83\x8a\x83P\x81[\x83V\x83\x87\x83\x93\x82\xc9\x82\xe6\x82\xc1\x82\xc4\x83\x8d\x83"
    "b\x83N\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";
// "ディスクの空き容量が不足しているため、%sに書き込むことができませんでした。"
constexpr const char kDiskFull[] = "\x83"
                                   "f\x83"
                                   "B\x83X\x83N\x82\xcc\x8b\xf3\x82\xab\x97"
                                   "e\x97\xca\x82\xaa\x95s\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82\xbd\x82\xdf\x81"
                                   "A%"
                                   "s\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab"
                                   "\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
                                   "B";
// "ディスクの使用量の制限を超えるため、%sに書き込むことができませんでした。"
constexpr const char kQuota[] =
    "\x83"
    "f\x83"
    "B\x83X\x83N\x82\xcc\x8eg\x97p\x97\xca\x82\xcc\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xe9\x82\xbd\x82\xdf\x81"
    "A%"
    "s\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81"
    "B";
// "ファイルサイズの上限を超えるため、%sに書き込むことができませんでした。"
constexpr const char kFileTooLarge[] =
    "\x83t\x83@\x83"
    "C\x83\x8b\x83T\x83"
    "C\x83Y\x82\xcc\x8f\xe3\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xe9\x82\xbd\x82\xdf\x81"
    "A%"
    "s\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
    "\x82\xb5\x82\xbd\x81"
    "B";
// "%sは途中で終わっているため、読み込むことができませんでした。"
constexpr const char kEndOfFile[] =
    "%s\x82\xcd\x93r\x92\x86\x82\xc5\x8fI\x82\xed\x82\xc1\x82\xc4\x82\xa2\x82\xe9\x82\xbd\x82\xdf\x81"
    "A\x93\xc7\x82\xdd\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5"
    "\x82\xbd\x81"
    "B";
// "%sへのアクセス中に予期しないエラーが発生しました。"
constexpr const char kGeneric[] = "%s\x82\xd6\x82\xcc\x83"
                                  "A\x83N\x83Z\x83X\x92\x86\x82\xc9\x97\x5c\x8a\xfa\x82\xb5\x82\xc8\x82\xa2\x83G\x83"
                                  "\x89\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
                                  "B";
// "ファイル"
constexpr const char kUnnamed[] = "\x83t\x83@\x83"
                                  "C\x83\x8b";
// "%sは読み込み用に開かれているため、書き込むことができません。"
constexpr const char kArReadOnly[] =
    "%s\x82\xcd\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x97p\x82\xc9\x8aJ\x82\xa9\x82\xea\x82\xc4\x82\xa2\x82\xe9\x82\xbd\x82"
    "\xdf\x81"
    "A\x8f\x91\x82\xab\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "%sは書き込み用に開かれているため、読み込むことができません。"
constexpr const char kArWriteOnly[] =
    "%s\x82\xcd\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x97p\x82\xc9\x8aJ\x82\xa9\x82\xea\x82\xc4\x82\xa2\x82\xe9\x82\xbd\x82"
    "\xdf\x81"
    "A\x93\xc7\x82\xdd\x8d\x9e\x82\xde\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "%sの形式が正しくありません。"
constexpr const char kArBadFormat[] =
    "%s\x82\xcc\x8c`\x8e\xae\x82\xaa\x90\xb3\x82\xb5\x82\xad\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "%sには、このプログラムで扱うことのできないバージョンのデータが含まれています。"
constexpr const char kArBadSchema[] =
    "%s\x82\xc9\x82\xcd\x81"
    "A\x82\xb1\x82\xcc\x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xc5\x88\xb5\x82\xa4\x82\xb1\x82\xc6\x82\xcc\x82\xc5\x82"
    "\xab\x82\xc8\x82\xa2\x83o\x81[\x83W\x83\x87\x83\x93\x82\xcc\x83"
    "f\x81[\x83^\x82\xaa\x8a\xdc\x82\xdc\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";
// "%sの読み書き中に予期しないエラーが発生しました。"
constexpr const char kArGeneric[] =
    "%s\x82\xcc\x93\xc7\x82\xdd\x8f\x91\x82\xab\x92\x86\x82\xc9\x97\x5c\x8a\xfa\x82\xb5\x82\xc8\x82\xa2\x83G\x83\x89"
    "\x81[\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";
// "メモリが不足しているため処理を続行することができません。"
constexpr const char kMemory[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x95s\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82\xbd\x82\xdf\x8f\x88\x97\x9d\x82"
    "\xf0\x91\xb1\x8ds\x82\xb7\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// "この操作はサポートされていません。"
constexpr const char kNotSupported[] = "\x82\xb1\x82\xcc\x91\x80\x8d\xec\x82\xcd\x83T\x83|\x81["
                                       "\x83g\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81"
                                       "B";

// The format must hold exactly one %s, because exactly one string is passed for it. With the name
// "a.txt" the result has "a.txt " in that place; with an empty name it has the word from kUnnamed
// and no blank after it, so the sentence reads on without a gap.
CString FormatForFile(const char* pszFormat, const CString& strFileName)
{
    CString strSubject = kUnnamed;
    if (!strFileName.IsEmpty())
        strSubject = strFileName + " ";
    CString text;
    // The name goes in as an argument and not as part of the format, so a percent sign in a file
    // name is copied as it stands.
    text.Format(pszFormat, strSubject.GetString());
    return text;
}

} // namespace

// These lines pair with the DECLARE_DYNAMIC in the class definitions. The second name has to
// repeat the direct base class given there.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

void CException::Delete()
{
    // The object may be gone after this call, so the caller must not touch the pointer again. With
    // m_bAutoDelete false nothing happens, which lets a handler call Delete without knowing how
    // the exception was created. The virtual destructor makes deletion through a CException
    // pointer run the derived class's cleanup too.
    if (m_bAutoDelete)
        delete this;
}

// The result tells whether a message exists, not whether it was copied whole: a null buffer or a
// size of 0 still gives true when there is text. When there is no text, a usable buffer receives
// an empty string and the result is false.
bool CException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // No help topic is kept with an exception, so the caller's variable is set to 0 rather than
    // left with its old content.
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    CString text = MessageText();
    if (lpszError != nullptr && nMaxError > 0)
    {
        // Cut on a character boundary so no lead byte is left without its trail.
        int n = 0;
        // Throughout the loop n is the end of the last whole character that fits. With nMaxError 4
        // and a text of three double-byte characters, next is 2 and is accepted, then 4, which
        // exceeds 3 and ends the loop; two bytes and the terminator are written.
        while (n < text.GetLength())
        {
            int next = NextCharIndex(text.GetString(), text.GetLength(), n);
            // nMaxError is known to be above 0 here, so the subtraction cannot wrap round. The
            // byte held back is for the terminator.
            if (next > static_cast<int>(nMaxError - 1))
                break;
            n = next;
        }
        std::memcpy(lpszError, text.GetString(), static_cast<size_t>(n));
        // n is at most nMaxError - 1, so the terminator stays inside the buffer.
        lpszError[n] = '\0';
    }
    return !text.IsEmpty();
}

// Not virtual itself; the call to MessageText brings in the derived class's text, uncut.
CString CException::GetErrorMessage() const
{
    return MessageText();
}

// Cause and errno are stored as given and neither is derived from the other. A caller that has
// only an errno gets the matching cause from OsErrorToException or goes through ThrowOsError.
CFileException::CFileException(int cause, LONG lOsError, const char* lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

// The mapping joins several errno values into one cause, so it cannot be reversed. Whoever builds
// the exception should pass the errno along as well, or MessageText loses the finer wording.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    // Here the path itself cannot be followed: a part of it is no folder, it is too long, or its
    // symbolic links go round in a circle. A path that is well formed but leads to nothing is
    // ENOENT above.
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    // EROFS is folded in here and told apart again in MessageText by its errno. EISDIR also comes
    // from the open functions of CFile, which set it when the name turns out to be a folder, so
    // opening a folder is reported as access denied.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    // All three mean that no more data may be stored, so code can test for the single cause
    // diskFull. The text shown still depends on which of them it was.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    // EINVAL is not listed and so ends up here; CFile::Seek therefore picks badSeek for it before
    // it asks this function.
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName)
{
    // For 0 the function returns normally, so it can follow a system call with the saved result,
    // as CFile::Close does. The errno arrives by value, so building the exception cannot change
    // the code that is reported.
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The cause selects the template, and for a few causes the errno refines the choice. The file name
// is added at the end in one place, so a new cause needs only a template with a single %s and a
// case here.
CString CFileException::MessageText() const
{
    const char* pszFormat = nullptr;
    switch (m_cause)
    {
    // The empty text is what makes GetErrorMessage return false.
    case none:
        return CString();
    case fileNotFound:
        pszFormat = kFileNotFound;
        break;
    case badPath:
        pszFormat = kBadPath;
        break;
    case tooManyOpenFiles:
        pszFormat = kTooManyOpenFiles;
        break;
    // A failed open with EROFS arrives here as accessDenied, since OsErrorToException has no cause
    // of its own for it. The next two cases make the same test, so a read-only disk is named as
    // the reason even when the caller chose readOnly or readOnlyFolder.
    case accessDenied:
        pszFormat = m_lOsError == EROFS ? kReadOnlyDisk : kAccessDenied;
        break;
    case readOnly:
        pszFormat = m_lOsError == EROFS ? kReadOnlyDisk : kReadOnly;
        break;
    case readOnlyFolder:
        pszFormat = m_lOsError == EROFS ? kReadOnlyDisk : kReadOnlyFolder;
        break;
    case invalidFile:
        pszFormat = kInvalidFile;
        break;
    case removeCurrentDir:
        pszFormat = kRemoveCurrentDir;
        break;
    case directoryFull:
        pszFormat = kDirectoryFull;
        break;
    case badSeek:
        pszFormat = kBadSeek;
        break;
    case hardIO:
        pszFormat = kHardIO;
        break;
    case sharingViolation:
        pszFormat = kSharingViolation;
        break;
    case lockViolation:
        pszFormat = kLockViolation;
        break;
    // The errno decides in this order: EFBIG takes kFileTooLarge, EDQUOT takes kQuota, and
    // anything else, including the -1 of a failure not reported by the system, takes kDiskFull.
    case diskFull:
        // The disk, the user's share of it and the file-size limit are told
        // apart: each asks something else of the user.
        pszFormat = m_lOsError == EFBIG ? kFileTooLarge : m_lOsError == EDQUOT ? kQuota : kDiskFull;
        break;
    case endOfFile:
        pszFormat = kEndOfFile;
        break;
    // Takes generic and also numbers outside the enumeration, which are possible because m_cause
    // is a plain int. pszFormat is thus set on every path that reaches the formatting.
    default:
        pszFormat = kGeneric;
        break;
    }
    return FormatForFile(pszFormat, m_strFileName);
}

// There is no errno here; the cause alone decides the text.
CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

// The cause numbers belong to this class and do not match those of CFileException: 3 is endOfFile
// here but badPath there. A cause must not be handed from one class to the other without
// translating it.
CString CArchiveException::MessageText() const
{
    const char* pszFormat = nullptr;
    switch (m_cause)
    {
    case none:
        return CString();
    case readOnly:
        pszFormat = kArReadOnly;
        break;
    // Shares its template with CFileException, so a change to that text shows in both.
    case endOfFile:
        pszFormat = kEndOfFile;
        break;
    case writeOnly:
        pszFormat = kArWriteOnly;
        break;
    // The user reads the same sentence for both, while code can still tell them apart by m_cause.
    case badIndex:
    case badClass:
        pszFormat = kArBadFormat;
        break;
    case badSchema:
        pszFormat = kArBadSchema;
        break;
    default:
        pszFormat = kArGeneric;
        break;
    }
    return FormatForFile(pszFormat, m_strFileName);
}

// A fixed text without a %s, so it is returned directly and does not pass through FormatForFile.
CString CMemoryException::MessageText() const
{
    return CString(kMemory);
}

CString CNotSupportedException::MessageText() const
{
    return CString(kNotSupported);
}

// The constructor leaves auto-delete at its default of true, so the catcher's Delete frees the
// object. The handler has to catch a pointer; a handler for CFileException by reference would not
// match.
void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

// Takes a cause from the CArchiveException enumeration, not from that of CFileException. As with
// the other throw functions, the object belongs to whoever catches it.
void AfxThrowArchiveException(int cause, const char* lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

// CUserException does not override MessageText, so its text is empty and GetErrorMessage returns
// false. A handler that shows only existing messages therefore stays silent.
void AfxThrowUserException()
{
    throw new CUserException();
}

// CMemFile ends up here when its buffer cannot grow and when a size calculation would overflow,
// not only when the allocator returns null.
void AfxThrowMemoryException()
{
    throw new CMemoryException();
}

// Signals an operation that the class does not offer at all, such as CMemFile::Open, rather than
// one that was tried and failed.
void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}
