-- nvim-dap: debugging gateway scripts with veltrix-dap.
-- Put this file in ~/.config/nvim/lua/ and require("veltrix-dap") from init.lua.
local dap = require("dap")

vim.filetype.add({ extension = { oss = "veltrix" } })

dap.adapters.veltrix = {
  type = "executable",
  command = "veltrix-dap",
}

dap.configurations.veltrix = {
  {
    type = "veltrix",
    request = "launch",
    name = "Debug script on the simulator",
    program = "${file}",
    port = "simulator",
    stopOnEntry = true,
  },
  {
    type = "veltrix",
    request = "launch",
    name = "Debug script on the gateway",
    program = "${file}",
    port = function()
      return vim.fn.input("Serial port: ", "/dev/ttyUSB0")
    end,
    timeout = 10,
  },
}
