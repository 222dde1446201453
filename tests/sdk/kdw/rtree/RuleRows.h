/*
 * Declares free functions that each take the back-end as their first argument and return its
 * 32-bit code, so that a test can call an operation without naming a member. Getters deliver
 * through a pointer, and the serial number goes into a caller's buffer of the given size.
 */
#pragma once
// The rule tests' rows (rule_rows.tsv), generated as free functions over the object.
#include "rtree/KDWSDKRTree.h"

namespace kdw::test::rows {

std::uint32_t GetIntegrationWidth(CKDWSDKRTree& sdk, unsigned char preset, unsigned int* clocks);
std::uint32_t SetIntegrationWidth(CKDWSDKRTree& sdk, unsigned char preset, unsigned int clocks);
std::uint32_t GetFrameWidth(CKDWSDKRTree& sdk, unsigned char preset, unsigned int* clocks);
std::uint32_t SetFrameWidth(CKDWSDKRTree& sdk, unsigned char preset, unsigned int clocks);
std::uint32_t GetTriggerMode(CKDWSDKRTree& sdk, unsigned char* value);
std::uint32_t SetTriggerMode(CKDWSDKRTree& sdk, unsigned char value);
std::uint32_t GetCameraSN(CKDWSDKRTree& sdk, char* buffer, int size);
std::uint32_t SetCameraSN(CKDWSDKRTree& sdk, const char* serialNumber);
std::uint32_t GetFilterWheelPresent(CKDWSDKRTree& sdk, bool* present);
std::uint32_t LoadFactoryDefaults(CKDWSDKRTree& sdk);

} // namespace kdw::test::rows
