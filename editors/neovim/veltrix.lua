-- Veltrix scripts in Neovim: put this file in ~/.config/nvim/plugin/ (or
-- require it from init.lua). veltrix-lsp must be on PATH, or set
-- vim.g.veltrix_lsp to its full path. Options as in initializationOptions:
--   vim.g.veltrix_config = '/path/to/profiles'
--   vim.g.veltrix_include_paths = { '/path/to/includes' }
--   vim.g.veltrix_auto_types = true
--   vim.g.veltrix_show_notes = true     -- "Show notes"
--   vim.g.veltrix_show_warnings = true  -- "Show warnings"
vim.cmd([[autocmd BufRead,BufNewFile *.oss,*.ost,*.inc setfiletype veltrix]])

local function options()
  local init = {
    includePaths = vim.g.veltrix_include_paths or {},
    autoTypes = vim.g.veltrix_auto_types ~= false,
    showNotes = vim.g.veltrix_show_notes ~= false,
    showWarnings = vim.g.veltrix_show_warnings ~= false,
  }
  if vim.g.veltrix_config then init.config = vim.g.veltrix_config end
  return init
end

local function config(buffer)
  local name = vim.api.nvim_buf_get_name(buffer)
  return {
    name = 'veltrix-lsp',
    cmd = { vim.g.veltrix_lsp or 'veltrix-lsp' },
    root_dir = vim.fn.fnamemodify(name, ':p:h'),
    init_options = options(),
  }
end

local clients = {} -- Neovim 0.7: one client per folder
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'veltrix',
  callback = function(event)
    local settings = config(event.buf)
    if vim.lsp.start then -- Neovim 0.8 and later
      vim.lsp.start(settings, { bufnr = event.buf })
      return
    end
    local id = clients[settings.root_dir]
    if not id or not vim.lsp.get_client_by_id(id) then
      id = vim.lsp.start_client(settings)
      clients[settings.root_dir] = id
    end
    if id then vim.lsp.buf_attach_client(event.buf, id) end
  end,
})
