/*
 * Shows the about box: the constructor reads the file's version, private build and comments, and
 * DoDataExchange fills two texts.
 */
#include "app/about_dlg.h"

#include "app/file_version_info.h"

using namespace res::about;

CAboutDlg::CAboutDlg() : CDialog(kTemplateId) {
  const CFileVersionInfo info;
  m_version = info.GetFileVersion() + u" " + info.GetPrivateBuild();
  m_comment = info.GetComments();
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kVersionText, m_version);
  DDX_Text(dx, kCommentText, m_comment);
}
