#pragma once
// Who and where this workstation is, as the programs record it.
#include <QString>
#include <array>
#include <cstdint>

namespace platform {

QString localIPv4Address();              // first non-loopback IPv4 of an interface that is up; "127.0.0.1" when none
QString networkCardAddress();            // "0011-2233-4455" style: 12 upper-case hex digits in groups of 4; empty when none
std::array<std::uint32_t, 4> cpuidLeaf1(); // EAX, EBX (less the core's APIC ID), ECX, EDX of CPUID leaf 1; zeros without CPUID
QString computerName();                   // the host name, as the network knows this workstation
QString userName();                       // login name of the process owner

} // namespace platform
