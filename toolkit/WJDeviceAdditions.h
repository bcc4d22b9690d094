#pragma once

#include <QString>

// Identification of the machine the client runs on.
namespace WJDeviceAdditions {

// The hardware model code of the machine (the kernel's machine name, e.g. "x86_64").
QString platform();
// A readable name for the six known codes, else the code itself.
QString platformModel(const QString &code = platform());
bool iPodTouch(const QString &code = platform());
bool iPhoneSimulator(const QString &code = platform());
bool supportsBluetoothNetworking(const QString &code = platform());
// Free memory of the system in megabytes (MemFree of the kernel's memory
// statistics); 2147483647.0 when they cannot be read.
double availableMemory(const QString &meminfoPath = QStringLiteral("/proc/meminfo"));

} // namespace WJDeviceAdditions
