// SPDX-License-Identifier: MIT
// Drives HidDevice_Read over a simulated device whose input reports the fuzzer
// chooses: their time of arrival, report id, count byte and length (also
// longer than the interface's input reports, or empty), the interface's report
// length, a stream of foreign reports, reads of any length, flushes, closing,
// reopening and unplugging. Everything waits on the virtual clock.
//
// The record and each read's destination are heap blocks of exactly their
// size, so that the sanitizer catches any access beyond them; inside the
// record, the fields around the input buffer must keep their values and the
// count of waiting bytes must fit the buffer. A read never delivers more than
// it was asked for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/devices/clock.h"
#include "platform/devices/empty_source.h"
#include "platform/devices/sim/sim_source.h"

namespace {

const WORD kVid = 0x1a2b;
const WORD kPid = 0x3c4d;
const int kLongestAction = 64;
const std::size_t kLongestReport = HID_INPUT_BUFFER_SIZE + 16;

devices::SimReport ReportFrom(FuzzedDataProvider& input) {
  const std::size_t length = input.ConsumeBool()
                                 ? input.ConsumeIntegralInRange<std::size_t>(0, 70)
                                 : input.ConsumeIntegralInRange<std::size_t>(0, kLongestReport);
  const std::uint8_t id = input.ConsumeBool() ? 0x3F : input.ConsumeIntegral<std::uint8_t>();
  const std::uint8_t count = input.ConsumeIntegral<std::uint8_t>();
  devices::SimReport report = input.ConsumeBytes<std::uint8_t>(length);
  report.resize(length, 0);
  if (length > 0) report[0] = id;
  if (length > 1) report[1] = count;
  return report;
}

class Session {
 public:
  explicit Session(FuzzedDataProvider& input) : input_(input) {
    devices::UseVirtualClock();
    auto source = std::make_unique<devices::SimSource>();
    sim_ = source.get();
    devices::InstallSource(std::move(source));

    devices::SimDevice device;
    device.vendorId = kVid;
    device.productId = kPid;
    devices::SimInterface& interface = device.interfaces.at(0);
    interface.inputReportLength = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint16_t>(0, 70)
                                                      : input.ConsumeIntegral<std::uint16_t>();
    if (input.ConsumeBool()) {
      interface.faults.foreignReportId = input.ConsumeIntegral<std::uint8_t>();
      interface.faults.foreignReportInterval = devices::Millis(input.ConsumeIntegralInRange<int>(1, 100));
    }
    device_ = sim_->Plug(device);
    name_ = sim_->InterfaceNames(device_).at(0);

    dev_ = std::make_unique<HidDevice>();
    dev_->dwReadTimeout = input.ConsumeIntegralInRange<DWORD>(0, 2000);
    dev_->dwWriteTimeout = 50;
    HidDevice_Init(dev_.get());
    readTimeout_ = dev_->dwReadTimeout;
    Open();
  }

  ~Session() {
    if (dev_->bOpened) HidDevice_Close(dev_.get());
    devices::UseVirtualClock();  // drops the reports still due, which name this source
    devices::InstallSource(std::make_unique<devices::EmptySource>());
  }

  void Run() {
    for (int action = 0; action < kLongestAction && input_.remaining_bytes() > 0; ++action) {
      switch (input_.ConsumeIntegralInRange(0, 5)) {
        case 0:
        case 1: Send(); break;
        case 2: Read(); break;
        case 3: HidDevice_FlushQueue(dev_.get()); break;
        case 4:
          if (dev_->bOpened) {
            HidDevice_Close(dev_.get());
          } else {
            Open();
          }
          break;
        case 5: Unplug(); break;
      }
      Check();
    }
  }

 private:
  void Open() {
    const HidStatus status = HidDevice_Open(dev_.get(), kVid, kPid, 0, "", 1, 1);
    if (status != (plugged_ ? HID_OK : HID_ERR_NO_DEVICE)) std::abort();
    if (status == HID_OK) {
      inputLength_ = dev_->wInputReportLength;
      outputLength_ = dev_->wOutputReportLength;
    }
  }

  void Send() {
    const auto after = devices::Millis(input_.ConsumeIntegralInRange<int>(0, 3000));
    devices::SimSource* sim = sim_;
    devices::Schedule(devices::Now() + after, [sim, name = name_, report = ReportFrom(input_)] {
      sim->SendInputReport(name, report);
    });
  }

  void Unplug() {
    const auto after = devices::Millis(input_.ConsumeIntegralInRange<int>(0, 3000));
    devices::Schedule(devices::Now() + after, [this] {
      if (plugged_) sim_->Unplug(device_);
      plugged_ = false;
    });
  }

  void Read() {
    const DWORD len = input_.ConsumeBool() ? input_.ConsumeIntegralInRange<DWORD>(0, 70)
                                           : input_.ConsumeIntegralInRange<DWORD>(0, 70000);
    std::unique_ptr<BYTE[]> out(new BYTE[len]);
    DWORD got = 0xDEADBEEF;
    const HidStatus status = HidDevice_Read(dev_.get(), out.get(), len, &got);
    if (got > len) std::abort();
    if (status != HID_OK && status != HID_ERR_NOT_OPEN && status != HID_ERR_TIMEOUT && status != HID_ERR_IO) {
      std::abort();
    }
  }

  void Check() const {
    if (dev_->wBufferedBytes > HID_INPUT_BUFFER_SIZE - 2 || dev_->wInputReportLength != inputLength_ ||
        dev_->wOutputReportLength != outputLength_ || dev_->dwReadTimeout != readTimeout_ ||
        dev_->dwWriteTimeout != 50) {
      std::abort();
    }
  }

  FuzzedDataProvider& input_;
  devices::SimSource* sim_ = nullptr;
  devices::SimSource::DeviceId device_ = 0;
  std::string name_;
  bool plugged_ = true;
  std::unique_ptr<HidDevice> dev_;
  DWORD readTimeout_ = 0;
  WORD inputLength_ = 0;
  WORD outputLength_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Session session(input);
  session.Run();
  return 0;
}
