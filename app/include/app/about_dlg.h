#pragma once

// The monitor window's About box: the program's version and comment from its version resource.
#include "res/about_ids.h"
#include "win/dialog.h"

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = res::about::kTemplate;

  CAboutDlg();

  const CString& VersionText() const { return m_version; }
  const CString& CommentText() const { return m_comment; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CString m_version;
  CString m_comment;
};
