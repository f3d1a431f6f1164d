/*
 * Picks the process's site host from the environment, shows a notice when the variable's value was
 * refused, and hands the host to the sample-site setup.
 */
#include "app/site_host_setup.h"

#include "app/notice_box.h"
#include "harvest/sample_site.h"
#include "harvest/site_host_choice.h"

namespace qindrel::app {

void SetUpSiteHost(ProcessValues& values) {
  harvest::SiteHostChoice choice = harvest::SiteHostFromEnvironment();
  if (choice.rejected_variable) {
    ShowNotice(QStringLiteral("环境变量 %1 的值无效：应是主机名或地址，可带 :端口。现在使用内置的站点 %2。")
                   .arg(QLatin1StringView(harvest::kSiteHostVariable), QString::fromStdString(choice.host)));
  }
  // Moved only after the notice, which still reads choice.host.
  values.site_host = std::move(choice.host);
  harvest::UseSampleSiteFor(values.site_host, values.http, values.sample_site);
}

}  // namespace qindrel::app
