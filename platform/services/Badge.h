#pragma once

namespace orvio {

// The number shown on the application's icon.
class Badge
{
public:
    virtual ~Badge() = default;

    // 0 clears the badge.
    virtual void setApplicationIconBadgeNumber(int number) = 0;
};

// The desktop shows no icon badge: the number is kept and not shown.
class DesktopBadge : public Badge
{
public:
    void setApplicationIconBadgeNumber(int number) override { m_number = number; }
    int applicationIconBadgeNumber() const { return m_number; }

private:
    int m_number = 0;
};

} // namespace orvio
