-- Neovim as the language server's client: starts veltrix-lsp on a script
-- whose include file holds an error, waits for the diagnostics and writes
-- them, one a line (FILE:LINE:COLUMN: SEVERITY: TEXT), to diagnostics.txt,
-- then the answers to hover, definition and completion on the variable
-- "count" of another include file (line 8 of the script, from 1).
local work = os.getenv('WORK')
local function finish(lines, status)
  vim.fn.writefile(lines, work .. '/diagnostics.txt')
  vim.cmd(status == 0 and 'qall!' or 'cquit! ' .. status)
end
local ok, problem = pcall(function()
  local client = vim.lsp.start_client({
    name = 'veltrix',
    cmd = { os.getenv('VELTRIX_LSP') },
    root_dir = work,
    init_options = { includePaths = { work .. '/lib' } },
  })
  assert(client, 'veltrix-lsp did not start')
  vim.cmd('edit ' .. work .. '/main.oss')
  vim.lsp.buf_attach_client(0, client)
  local function both()
    local include, script = false, false
    for _, d in ipairs(vim.diagnostic.get(nil)) do
      local name = vim.api.nvim_buf_get_name(d.bufnr)
      if name:match('parts%.inc$') then include = true end
      if name:match('main%.oss$') and d.severity == vim.diagnostic.severity.ERROR then script = true end
    end
    return include and script
  end
  assert(vim.wait(20000, both, 20), 'no diagnostics on the script and its include file')
  local lines = {}
  for _, d in ipairs(vim.diagnostic.get(nil)) do
    local name = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(d.bufnr), ':t')
    table.insert(lines, string.format('%s:%d:%d: %d: %s', name, d.lnum + 1, d.col + 1, d.severity, d.message))
  end
  table.sort(lines)
  local position = { textDocument = { uri = vim.uri_from_bufnr(0) }, position = { line = 7, character = 10 } }
  local function ask(method, params)
    local replies = vim.lsp.buf_request_sync(0, method, params, 10000) or {}
    for _, reply in pairs(replies) do
      if reply.result then return reply.result end
    end
    return nil
  end
  local hover = ask('textDocument/hover', position)
  table.insert(lines, 'hover: ' .. (hover and hover.contents.value:gsub('\n', ' ') or 'none'))
  local definition = ask('textDocument/definition', position)
  if definition and definition[1] then definition = definition[1] end
  table.insert(lines, 'definition: ' .. (definition and string.format('%s:%d:%d',
    vim.fn.fnamemodify(vim.uri_to_fname(definition.uri), ':t'), definition.range.start.line + 1,
    definition.range.start.character + 1) or 'none'))
  local completion = ask('textDocument/completion',
    { textDocument = position.textDocument, position = { line = 8, character = 0 } })
  for _, item in ipairs(completion and (completion.items or completion) or {}) do
    if item.label == 'count' or item.label == 'CopyWord' then
      table.insert(lines, 'completion: ' .. item.label .. ' = ' .. (item.insertText or item.label))
    end
  end
  vim.lsp.stop_client(client)
  finish(lines, 0)
end)
if not ok then finish({ 'error: ' .. tostring(problem) }, 1) end
